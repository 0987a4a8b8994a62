// Records a tape in the page, in headless Chromium, from the fake capture device (which plays
// TAPE over and over as the microphone), for MINUTES minutes of real time, and measures:
// - for each program listed, how much more of the tape had been recorded when its row appeared
//   than up to its end marker (the delay from the end marker reaching the page to the program
//   shown, counted in the take's own samples, which arrive in real time);
// - the memory of the tab's renderer process (where the page, its scan worker and the capture
//   worklet run) and of the whole browser, from /proc, each half minute, and its growth per
//   minute of take from the first minute on, extrapolated to an hour.
// SHOTS: a path prefix; once two programs are listed, the page is photographed at desktop and
// phone width, light and dark (PREFIX-desktop-light.png, ...), and the top of the page for the
// README (PREFIX-readme.png).
//   node bench/web/page_record.js SITE_DIR TAPE.wav [MINUTES] [SHOTS]
// Needs puppeteer-core (NODE_PATH=tests/web/node_modules) and CHROMIUM (default /usr/bin/chromium).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startStaticServer } = require('../../tests/web/static_server.js');
const { launchChromium } = require('../../tests/web/chromium.js');
const { processTree } = require('./process_tree.js');

const [site, tape, minutesText = '1', shots] = process.argv.slice(2);
if (!site || !tape) {
  console.error('usage: page_record.js SITE_DIR TAPE.wav [MINUTES] [SHOTS]');
  process.exit(2);
}
const minutes = Number(minutesText);

function memoryOf(root) {
  let tab = 0;
  let browser = 0;
  for (const process of processTree(root)) {
    browser += process.rss;
    if (process.renderer) tab = Math.max(tab, process.anon);
  }
  return { tab_private_mib: Math.round(tab), browser_rss_mib: Math.round(browser) };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function photograph(page, prefix) {
  for (const [width, height, form] of [[1280, 1000, 'desktop'], [390, 1400, 'phone']]) {
    for (const scheme of ['light', 'dark']) {
      await page.setViewport({ width, height, deviceScaleFactor: form === 'phone' ? 2 : 1 });
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await sleep(400);
      await page.screenshot({ path: `${prefix}-${form}-${scheme}.png` });
    }
  }
  // The README's: the top of the page at desktop width, light.
  await page.setViewport({ width: 1280, height: 1000 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await sleep(400);
  await page.screenshot({ path: `${prefix}-readme.png`, clip: { x: 0, y: 0, width: 1280, height: 560 } });
}

async function main() {
  const server = await startStaticServer(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium(fs.mkdtempSync(path.join(os.tmpdir(), 'taperix-record-bench-')),
    ['--autoplay-policy=no-user-gesture-required', '--use-fake-ui-for-media-stream',
      '--use-fake-device-for-media-stream', `--use-file-for-fake-audio-capture=${path.resolve(tape)}`],
    { protocolTimeout: 0 });
  const root = browser.process().pid;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 1000 });
    await page.goto(`${base}?lang=${process.env.TAPERIX_LANG || 'en'}`, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('encode-level').value !== '',
      { timeout: 0 });
    console.log(JSON.stringify({ at: 'before', ...memoryOf(root) }));
    await page.click('#record');
    const started = Date.now();
    let photographed = !shots;
    const samples = [];
    let nextSample = 0;
    while (Date.now() - started < minutes * 60000) {
      await sleep(1000);
      if (!photographed && await page.$$eval('#programs tbody tr', (rows) => rows.length) >= 2) {
        await photograph(page, shots);
        photographed = true;
      }
      if (Date.now() - started >= nextSample) {
        nextSample += 30000;
        const seconds = await page.$eval('#record-panel', (panel) =>
          Number(panel.dataset.takeFrames) / Number(panel.dataset.takeRate));
        const sample = { take_seconds: Math.round(seconds), ...memoryOf(root) };
        samples.push(sample);
        console.log(JSON.stringify(sample));
      }
    }
    const rows = await page.evaluate(() => {
      const panel = document.getElementById('record-panel');
      const rate = Number(panel.dataset.takeRate);
      return [...document.querySelectorAll('#programs tbody tr')].map((row) =>
        Number(row.dataset.takeFrames) / rate - Number(row.dataset.endSeconds));
    });
    await page.click('#record-stop');
    await page.waitForFunction(() => !document.getElementById('record').disabled, { timeout: 0 });
    const delays = rows.map((seconds) => Math.round(seconds * 1000));
    console.log(JSON.stringify({ programs: rows.length, delay_ms: { min: Math.min(...delays),
      median: delays.sort((a, b) => a - b)[Math.floor(delays.length / 2)], max: Math.max(...delays) } }));
    // The growth is taken from the first minute on: before it, the module's memory and the
    // channel choice's first seconds are still being filled.
    const settled = samples.filter((sample) => sample.take_seconds >= 60);
    if (settled.length >= 2) {
      const first = settled[0];
      const last = settled[settled.length - 1];
      const perMinute = (last.tab_private_mib - first.tab_private_mib) /
        ((last.take_seconds - first.take_seconds) / 60);
      console.log(JSON.stringify({ tab_growth_mib_per_minute: Number(perMinute.toFixed(2)),
        tab_hour_extrapolated_mib: Math.round(last.tab_private_mib + perMinute * (60 - last.take_seconds / 60)) }));
    }
    console.log(JSON.stringify({ at: 'stopped', status: await page.$eval('#status', (s) => s.textContent),
      ...memoryOf(root) }));
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
