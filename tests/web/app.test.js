// The page as an app and on a first visit, in headless Chromium driven by puppeteer-core: it is
// installable (manifest, icons, service worker, file handlers) and reloads and scans offline; a
// new version served is told and taken; files an installed app is opened with are scanned; the
// sample link, the help panel and the dark theme.
// Environment: TAPERIX_CLI, TAPERIX_SITE, TAPERIX_SOURCE; CHROMIUM (default /usr/bin/chromium).
'use strict';
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const { startStaticServer } = require('./static_server.js');
const { launchChromium } = require('./chromium.js');

const cli = process.env.TAPERIX_CLI;
const site = process.env.TAPERIX_SITE;
const source = process.env.TAPERIX_SOURCE;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'taperix-app-'));
const sample = path.join(source, 'wav', 'hello.wav');

const run = (program, args) => execFileSync(program, args, { cwd: source, encoding: 'utf8' });
const scanOf = (file) => JSON.parse(run(cli, ['scan', '--json', file]));

let browser;
let server;
let base;
let recording;  // a program the tool encoded, opened through the file chooser

test.before(async () => {
  const text = path.join(dir, 'sum.txt');
  fs.writeFileSync(text, 'P3\n"SUM" 1 + 2 = HLT\n');
  recording = path.join(dir, 'sum.wav');
  run(cli, ['encode', '--rate', '22050', '--name', 'SUM', text, recording]);
  server = await startStaticServer(site);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium(path.join(dir, 'profile'));
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// A page at at, in a browser context of its own (so that no service worker of another test
// controls it) unless shared; page.requests records what it asks for.
async function freshPage(at = base, { shared = false } = {}) {
  const context = shared ? browser.defaultBrowserContext() : await browser.createBrowserContext();
  const page = await context.newPage();
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(at, { waitUntil: 'load' });
  return page;
}

// Waits until the service worker of the page's folder is active.
async function serviceWorkerActive(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then((registration) =>
    new Promise((resolve) => {
      const worker = registration.active;
      if (worker.state === 'activated') resolve();
      else worker.addEventListener('statechange', () => worker.state === 'activated' && resolve());
    })));
}

// Waits, across the page's own reloads, until test(page's document) holds.
async function eventually(page, check, arg, timeout = 60000) {
  const until = Date.now() + timeout;
  for (;;) {
    try {
      if (await page.evaluate(check, arg)) return;
    } catch { /* the page is between documents */ }
    if (Date.now() > until) throw new Error(`timed out waiting for ${check}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// Waits until the page has shown a scan or a message; resolves to the status, the program text
// and the scan's JSON line.
async function settled(page) {
  await page.waitForFunction(() => !document.body.classList.contains('busy') &&
    (document.querySelector('#programs tbody tr') ||
     /error|warning/.test(document.getElementById('status').className)), { timeout: 60000 });
  return page.evaluate(async () => ({
    status: document.getElementById('status').textContent,
    text: document.getElementById('program-text').value,
    line: (await import(new URL('shown.js', location.href))).shown.line,
  }));
}

// The page shows the program the tool finds in file: its codes and its text.
function assertShowsProgramOf(shown, file) {
  const expected = scanOf(file).programs;
  const actual = JSON.parse(shown.line).programs;
  assert.deepStrictEqual(actual.map((p) => p.bytes.map((b) => b.code)),
    expected.map((p) => p.bytes.map((b) => b.code)), path.basename(file));
  assert.strictEqual(shown.text, expected[0].text);
  assert.match(shown.status, new RegExp(`^${path.basename(file).replace('.', '\\.')}: `));
}

async function openByChooser(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-button')]);
  await chooser.accept([file]);
}

// ---- Installing and offline ----------------------------------------------------------------

test('the page is installable, with its icons and file handlers, all from its own folder', async () => {
  // The browser's own profile: a private context is never installable.
  const page = await freshPage(base, { shared: true });
  await serviceWorkerActive(page);
  const session = await page.createCDPSession();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepStrictEqual(installabilityErrors, []);
  const manifest = await session.send('Page.getAppManifest');
  assert.deepStrictEqual(manifest.errors, []);
  const data = JSON.parse(manifest.data);
  const extensions = data.file_handlers.flatMap((handler) => Object.values(handler.accept).flat());
  assert.deepStrictEqual(extensions.sort(), ['.flac', '.mp3', '.ogg', '.opus', '.wav']);
  // Each icon is in the folder and is the size it says.
  for (const icon of data.icons) {
    const size = await page.evaluate(async (src) => {
      const response = await fetch(src);
      if (!response.ok) return `HTTP ${response.status}`;
      const image = new Image();
      image.src = URL.createObjectURL(await response.blob());
      await image.decode();
      return `${image.naturalWidth}x${image.naturalHeight}`;
    }, icon.src);
    if (icon.sizes !== 'any') assert.strictEqual(size, icon.sizes, icon.src);
    else assert.match(size, /^\d+x\d+$/, icon.src);
  }
  for (const url of page.requests) assert.ok(/^(data|blob):/.test(url) || url.startsWith(base), url);
  await page.close();
});

test('after one visit the page reloads offline and scans a chosen recording and the sample', async () => {
  // A server of this test's own, stopped before the reload: nothing can come from the network.
  const own = await startStaticServer(site);
  const at = `http://127.0.0.1:${own.address().port}/`;
  const page = await freshPage(at);
  await serviceWorkerActive(page);
  // DevTools' network emulation, on the page's own target (its workers' targets refuse it).
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions',
    { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  own.closeAllConnections();
  await new Promise((resolve) => own.close(resolve));
  await page.reload({ waitUntil: 'load' });
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
  await openByChooser(page, recording);
  assertShowsProgramOf(await settled(page), recording);
  await page.click('#sample-link');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('hello.wav'),
    { timeout: 60000 });
  assertShowsProgramOf(await settled(page), sample);
  assert.deepStrictEqual(page.errors, []);
  await page.browserContext().close();
});

test('a new version served is told, and taken when asked or on the next load', async () => {
  // A copy of the site that the test "rebuilds": a new title and a new version in sw.js, as
  // scripts/build-web.sh writes one for changed files.
  const copy = path.join(dir, 'site');
  fs.cpSync(site, copy, { recursive: true });
  const rebuild = (generation) => {
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8')
      .replace(/<title>[^<]*<\/title>/, `<title>Taperix ${generation}</title>`));
    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8')
      .replace(/version: '([^']*)'/, `version: '$1-${generation}'`));
  };
  const own = await startStaticServer(copy);
  const page = await freshPage(`http://127.0.0.1:${own.address().port}/`);
  await serviceWorkerActive(page);
  await page.reload({ waitUntil: 'load' });
  const checkForUpdate = () => page.evaluate(() =>
    navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
  const noticeShown = () => page.waitForFunction(
    () => !document.getElementById('update-notice').hidden, { timeout: 60000 });

  rebuild(2);
  await checkForUpdate();
  await noticeShown();
  // Still the old version until the user takes the new one.
  assert.strictEqual(await page.title(), 'Taperix');
  await page.click('#update-use');
  await eventually(page, () => document.title === 'Taperix 2' && document.readyState === 'complete');
  assert.ok(await page.$eval('#update-notice', (notice) => notice.hidden));
  // The old version's files are gone from the caches.
  assert.strictEqual((await page.evaluate(() => caches.keys())).length, 1);

  rebuild(3);
  await checkForUpdate();
  await noticeShown();
  // The page reloads itself on the new version while this reload may still be under way.
  await page.reload({ waitUntil: 'load' }).catch(() => {});
  await eventually(page, () => document.title === 'Taperix 3');
  own.close();
  await page.browserContext().close();
});

test('an installed app opened with a recording scans it', async () => {
  // The browser's launch queue as an installed app has it, holding the file it was opened with.
  const bytes = fs.readFileSync(recording).toString('base64');
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const handle = { kind: 'file', getFile: async () => new File([data], 'sum.wav') };
    Object.defineProperty(window, 'launchQueue', {
      value: { setConsumer: (consume) => setTimeout(() => consume({ files: [handle] }), 0) },
    });
  }, bytes);
  await page.goto(base, { waitUntil: 'load' });
  assertShowsProgramOf(await settled(page), recording);
  await context.close();
});

// ---- A first visit -------------------------------------------------------------------------

test('the sample link opens the bundled sample, which scans to its program', async () => {
  const page = await freshPage();
  await page.click('#sample-link');
  const shown = await settled(page);
  assertShowsProgramOf(shown, sample);
  assert.match(shown.text, /HELLO WORLD/);
  await page.browserContext().close();
});

test('the help panel opens, in English and in German', async () => {
  for (const [query, title, sockets] of [['', 'Connecting the calculator', /does not say/],
    ['?lang=de', 'Den Rechner anschließen', /sagt die Dokumentation, auf der Taperix beruht, nicht/]]) {
    const page = await freshPage(`${base}${query}`);
    assert.strictEqual(await page.$eval('#help summary', (summary) => summary.textContent), title);
    const visible = () => page.$eval('#help p', (paragraph) => paragraph.checkVisibility());
    assert.strictEqual(await visible(), false);
    await page.click('#help summary');
    assert.strictEqual(await visible(), true);
    const paragraphs = await page.$$eval('#help p', (all) => all.map((p) => p.textContent));
    assert.ok(paragraphs.every((paragraph) => paragraph.length > 40), paragraphs.join('\n'));
    assert.match(paragraphs.join('\n'), sockets);
    await page.browserContext().close();
  }
});

test('the theme follows the system\'s dark setting, the waveform too', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  await page.goto(base, { waitUntil: 'load' });
  await page.waitForFunction(() => /Ready/.test(document.getElementById('status').textContent),
    { timeout: 60000 });
  // A pixel of the empty waveform below its ruler, and the page's background.
  const colours = () => page.evaluate(() => {
    const canvas = document.getElementById('waveform');
    const [r, g, b] = canvas.getContext('2d').getImageData(2, canvas.height - 3, 1, 1).data;
    return { wave: [r, g, b], page: getComputedStyle(document.body).backgroundColor };
  });
  const dark = await colours();
  assert.strictEqual(dark.page, 'rgb(15, 23, 42)');
  assert.ok(dark.wave.every((channel) => channel < 64), `dark waveform ${dark.wave}`);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await page.waitForFunction(() => {
    const canvas = document.getElementById('waveform');
    return canvas.getContext('2d').getImageData(2, canvas.height - 3, 1, 1).data[0] > 192;
  }, { timeout: 10000 });
  assert.strictEqual((await colours()).page, 'rgb(241, 245, 249)');
  await context.close();
});
