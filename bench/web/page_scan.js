// Scans recordings in the page, in headless Chromium, as a user would: each file is opened
// through the page's file chooser and by the page's address (?recording=, served beside the
// page), and the time until its program list is complete is taken.
// Meanwhile the memory of the tab's renderer process (where the page and its scan worker run)
// and of the whole browser is sampled from /proc every 200 ms.
//   node bench/web/page_scan.js SITE_DIR RECORDING...
// Prints one JSON line per recording and way of opening it (how: chooser or url): seconds,
// programs, whether the page read it as a stream (reading), and the peaks in MiB of the tab's
// resident memory (rss), its private part (anon: what the tab itself allocated, without shared
// libraries and fonts) and the resident memory of all the browser's processes together.
// Needs puppeteer-core (NODE_PATH=tests/web/node_modules) and CHROMIUM (default
// /usr/bin/chromium).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { startStaticServer } = require('../../tests/web/static_server.js');
const { launchChromium } = require('../../tests/web/chromium.js');
const { processTree } = require('./process_tree.js');

const [site, ...recordings] = process.argv.slice(2);
if (!site || recordings.length === 0) {
  console.error('usage: page_scan.js SITE_DIR RECORDING...');
  process.exit(2);
}

async function main() {
  const folders = {};
  recordings.forEach((recording, k) => { folders[`/recordings${k}/`] = path.dirname(path.resolve(recording)); });
  const server = await startStaticServer(site, folders);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'taperix-bench-'));
  const browser = await launchChromium(profile, [], { protocolTimeout: 0 });
  const root = browser.process().pid;
  try {
    for (const [k, recording] of recordings.entries()) {
      for (const how of ['chooser', 'url']) {
        // A fresh tab for each file, so that one file's memory is not counted for the next.
        const page = await browser.newPage();
        const peak = { rss: 0, anon: 0, browser: 0 };
        const sample = () => {
          const tree = processTree(root);
          const renderers = tree.filter((p) => p.renderer);
          peak.rss = Math.max(peak.rss, ...renderers.map((p) => p.rss));
          peak.anon = Math.max(peak.anon, ...renderers.map((p) => p.anon));
          peak.browser = Math.max(peak.browser, tree.reduce((sum, p) => sum + p.rss, 0));
        };
        let started;
        if (how === 'chooser') {
          await page.goto(base, { waitUntil: 'load' });
          await page.waitForFunction(() => !document.body.classList.contains('busy'));
          const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-button')]);
          started = process.hrtime.bigint();
          await chooser.accept([path.resolve(recording)]);
        } else {
          // The page's own loading is part of the time here, as it is for a user following a link.
          started = process.hrtime.bigint();
          await page.goto(`${base}?recording=recordings${k}/${encodeURIComponent(path.basename(recording))}`,
            { waitUntil: 'load' });
        }
        const sampler = setInterval(sample, 200);
        // The scan has begun once the page is busy; it is done when it no longer is.
        await page.waitForFunction(() => document.body.classList.contains('busy') ||
          document.querySelector('#programs tbody tr'), { timeout: 0, polling: 50 });
        await page.waitForFunction(() => !document.body.classList.contains('busy'),
          { timeout: 0, polling: 50 });
        const seconds = Number(process.hrtime.bigint() - started) / 1e9;
        clearInterval(sampler);
        sample();
        const shown = await page.evaluate(() => ({
          programs: document.querySelectorAll('#programs tbody tr').length,
          status: document.getElementById('status').textContent,
          reading: document.body.dataset.reading || '',
        }));
        console.log(JSON.stringify({ recording: path.basename(recording), how, seconds, ...shown,
          tab_rss_mib: peak.rss, tab_private_mib: peak.anon, browser_rss_mib: peak.browser }));
        await page.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
