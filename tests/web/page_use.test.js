// The page as a user meets it, in headless Chromium: what it says about programs that cannot be
// trusted and about files cut short, errors that stay, the page opened from disk, edits kept per
// program, the channel choice, the waveform at any pixel ratio, a long program list by keyboard,
// German, the encoder's fields checked as the tool checks them, what is announced, and print.
// Environment: as page.test.js (TAPERIX_CLI, TAPERIX_SITE, TAPERIX_SOURCE; CHROMIUM).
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
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'taperix-use-'));
const fixtures = path.join(dir, 'recordings');
const downloads = path.join(dir, 'downloads');
fs.mkdirSync(fixtures);
fs.mkdirSync(downloads);

const run = (program, args) => execFileSync(program, args,
  { cwd: source, encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
// The tool's scan, whatever its exit status (it is not 0 for a program that is not ok).
function scanOf(file) {
  try {
    return JSON.parse(run(cli, ['scan', '--json', file]));
  } catch (error) {
    if (!error.stdout) throw error;
    return JSON.parse(error.stdout);
  }
}
const codesOf = (file) => run(cli, ['encode', '--codes', file]);

// ---- Recordings ----------------------------------------------------------------------------

const SUM = 'P3\n"SUM" 1 + 2 = HLT\n';
const SINE = 'P5\n"SINE" LBL0\nMR00 + 1 5 = Min00 sin × 1 0 0 = HLT\nGOTO0\n';

function writeText(name, text) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, text);
  return file;
}

// The data chunk of a WAVE file the tool wrote: its start and length in bytes.
function dataChunk(bytes) {
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = bytes.readUInt32LE(at + 4);
    if (bytes.toString('latin1', at, at + 4) === 'data') return { start: at + 8, size };
    at += 8 + size + (size & 1);
  }
  throw new Error('no data chunk');
}

// one: SUM at 44.1 kHz 16-bit, named SUM. two: SUM on the right channel, SINE (named SINE) after it, quiet
// noise on the left. silenced: SINE with a stretch in the middle of its program silenced (cut off).
// cut-mid: SINE with the file's bytes ending in the middle of its program, its header unchanged.
// cut-lead-in: the same ending in the lead-in, before any program. many: 273 programs.
function makeRecordings() {
  const sum = writeText('sum.txt', SUM);
  const sine = writeText('sine.txt', SINE);
  const one = path.join(fixtures, 'one.wav');
  run(cli, ['encode', '--rate', '44100', '--bits', '16', '--name', 'SUM', sum, one]);
  const sineWave = path.join(fixtures, 'sine.wav');
  run(cli, ['encode', '--rate', '44100', '--bits', '16', '--name', 'SINE', sine, sineWave]);
  const both = path.join(dir, 'both.wav');
  run('sox', [one, sineWave, both]);
  const noise = path.join(dir, 'noise.wav');
  run('sox', [both, noise, 'synth', 'whitenoise', 'vol', '0.01']);
  const two = path.join(fixtures, 'two.wav');
  run('sox', ['-M', noise, both, two]);

  const original = fs.readFileSync(sineWave);
  const { start } = dataChunk(original);
  const second = 44100 * 2;  // bytes of a second, 16-bit mono
  const dropout = Buffer.from(original);
  dropout.fill(0, start + Math.round(2.6 * second), start + Math.round(2.9 * second));
  fs.writeFileSync(path.join(fixtures, 'dropout.wav'), dropout);
  const silenced = Buffer.from(original);
  silenced.fill(0, start + Math.round(2.6 * second));
  fs.writeFileSync(path.join(fixtures, 'silenced.wav'), silenced);
  fs.writeFileSync(path.join(fixtures, 'cut-mid.wav'), original.subarray(0, start + Math.round(2.6 * second)));
  fs.writeFileSync(path.join(fixtures, 'cut-lead-in.wav'), original.subarray(0, start + second));

  const short = path.join(dir, 'short.wav');
  run(cli, ['encode', '--lead-in', '0.5', sum, short]);
  const many = path.join(fixtures, 'many.wav');
  run('sox', [short, many, 'repeat', '272']);
  return { one, two, sine: sineWave, silenced: path.join(fixtures, 'silenced.wav'),
    dropout: path.join(fixtures, 'dropout.wav'),
    cutMid: path.join(fixtures, 'cut-mid.wav'), cutLeadIn: path.join(fixtures, 'cut-lead-in.wav'),
    many };
}

// ---- Server and browser --------------------------------------------------------------------

let server;
let other;  // a second server: another origin
let browser;
let base;
let files;

test.before(async () => {
  files = makeRecordings();
  server = await startStaticServer(site, { '/recordings/': fixtures });
  other = await startStaticServer(fixtures);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium(path.join(dir, 'profile'));
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (other) other.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

async function openPage(query = '', { languages, viewport } = {}) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (languages) {
    await page.evaluateOnNewDocument((list) => {
      Object.defineProperty(navigator, 'languages', { get: () => list });
    }, languages);
  }
  await page.setViewport(viewport || { width: 1280, height: 900 });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(`${base}${query}`, { waitUntil: 'load' });
  return page;
}

// Waits until the module is loaded (the encoder's fields take its defaults then).
async function moduleLoaded(page) {
  await page.waitForFunction(() => document.getElementById('encode-level').value !== '',
    { timeout: 60000 });
}

// Waits until a scan of name has been shown, or a message, and returns what the page shows.
async function settled(page, name = '') {
  await page.waitForFunction((start) => !document.body.classList.contains('busy') &&
    document.getElementById('status').textContent.startsWith(start) &&
    /error|warning|ok|bad/.test(document.getElementById('status').className),
  { timeout: 60000 }, name);
  return page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    statusColor: getComputedStyle(document.getElementById('status')).color,
    rows: [...document.querySelectorAll('#programs tbody tr')].map((row) => ({
      cells: [...row.cells].map((cell) => cell.textContent),
      color: getComputedStyle(row.cells[row.cells.length - 1]).color })),
    text: document.getElementById('program-text').value,
  }));
}

async function openByChooser(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-button')]);
  await chooser.accept([file]);
}

async function downloaded(name) {
  const file = path.join(downloads, name);
  for (let k = 0; k < 150 && !fs.existsSync(file); ++k) await new Promise((r) => setTimeout(r, 100));
  return fs.readFileSync(file, 'utf8');
}

function clearDownloads() {
  for (const file of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, file));
}

const RED = 'rgb(185, 28, 28)';  // --bad

// ---- Tests ---------------------------------------------------------------------------------

test('a program that is not ok shows its verdict, in red, in its row and in the status', async () => {
  const page = await openPage();
  for (const [file, verdict, note] of [[files.silenced, 'cut off', null],
    [files.dropout, 'damaged', null], [files.cutMid, 'cut off', /the file is cut short/]]) {
    const tool = scanOf(file);
    assert.strictEqual(tool.programs[0].verdict, verdict, path.basename(file));
    await openByChooser(page, file);
    const shown = await settled(page, path.basename(file));
    assert.strictEqual(shown.rows.length, tool.programs.length);
    shown.rows.forEach((row, k) => {
      assert.strictEqual(row.cells[row.cells.length - 1], tool.programs[k].verdict);
      if (tool.programs[k].verdict !== 'ok') assert.strictEqual(row.color, RED);
    });
    assert.match(shown.status, new RegExp(`program 1: ${verdict}`));
    if (note) assert.match(shown.status, note);
    assert.strictEqual(shown.statusColor, RED);
  }
  // A good recording: ok, not red.
  await openByChooser(page, files.one);
  const good = await settled(page, 'one.wav');
  assert.strictEqual(good.rows[0].cells[good.rows[0].cells.length - 1], 'ok');
  assert.notStrictEqual(good.statusColor, RED);
  await page.close();
});

test('a byte repaired by its parity is marked in a colour of its own, not as one that is ok', async () => {
  const page = await openPage('?recording=recordings/one.wav');
  await settled(page, 'one.wav');
  // The listing drawn again for the open program with one byte's status as a repaired byte has
  // it and another as a parity error: the two lines differ from each other and from an ok line.
  const lines = await page.evaluate(async () => {
    const { shown } = await import('./shown.js');
    const { showListing } = await import('./listing.js');
    shown.scan.programs[0].bytes[3].status = 'repaired';
    shown.scan.programs[0].bytes[4].status = 'parity';
    showListing(0);
    const look = (id) => {
      const line = document.getElementById(id);
      const style = getComputedStyle(line);
      return { classes: line.className, color: style.color, background: style.backgroundColor,
        title: line.title };
    };
    return { repaired: look('byte-3'), parity: look('byte-4'), ok: look('byte-5') };
  });
  assert.match(lines.repaired.classes, /\bbad\b.*\brepaired\b/);
  assert.strictEqual(lines.repaired.title, 'repaired');
  assert.strictEqual(lines.parity.color, RED);
  assert.notStrictEqual(lines.repaired.color, lines.parity.color);
  assert.notStrictEqual(lines.repaired.background, lines.parity.background);
  assert.notStrictEqual(lines.repaired.color, lines.ok.color);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('a file cut short before any program says so', async () => {
  const tool = scanOf(files.cutLeadIn);
  assert.deepStrictEqual([tool.truncated, tool.programs.length], [true, 0]);
  const page = await openPage('?recording=recordings/cut-lead-in.wav');
  const shown = await settled(page);
  assert.match(shown.status, /no program/);
  assert.match(shown.status, /the file is cut short/);
  await page.close();
});

test('an error stays until the next action', async () => {
  const missing = await openPage('?recording=recordings/missing.wav');
  const crossOrigin = await openPage(
    `?recording=http://localhost:${other.address().port}/one.wav`);
  for (const [page, message] of [[missing, /^missing\.wav: could not be loaded \(HTTP 404\)$/],
    [crossOrigin, /^one\.wav: could not be loaded \(.+\)$/]]) {
    await moduleLoaded(page);
    await page.waitForFunction(() => document.getElementById('status').className.includes('error'),
      { timeout: 30000 });
    // The module's ready comes when it comes: the error must outlive it.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.match(await page.$eval('#status', (e) => e.textContent), message);
    await page.close();
  }
});

test('opened from disk, the page says it must be served', async () => {
  const page = await browser.newPage();
  await page.goto(`file://${path.join(site, 'index.html')}`, { waitUntil: 'load' });
  await page.waitForFunction(() => /\.\/run --web/.test(document.getElementById('status').textContent),
    { timeout: 30000 });
  assert.match(await page.$eval('#status', (e) => e.className), /error/);
  await page.close();
});

test('edits are kept per program, downloaded in both spellings, and not dropped unasked', async () => {
  const page = await openPage('?recording=recordings/two.wav');
  await settled(page, 'two.wav');
  // The decoded program's name fills the file name field.
  assert.strictEqual(await page.$eval('#encode-name', (e) => e.value), 'SUM');
  await page.click('#programs tbody tr:nth-child(2)');
  assert.strictEqual(await page.$eval('#encode-name', (e) => e.value), 'SINE');
  const edit = async (from, to) => page.$eval('#program-text', (area, a, b) => {
    area.value = area.value.replace(a, b);
    area.dispatchEvent(new Event('input', { bubbles: true }));
  }, from, to);
  await edit('1 5 =', '2 5 =');
  const edited = await page.$eval('#program-text', (area) => area.value);
  // Another program and back: the edit is still there.
  await page.click('#programs tbody tr:nth-child(1)');
  assert.strictEqual(await page.$eval('#program-text', (area) => area.value),
    scanOf(files.two).programs[0].text);
  await page.click('#programs tbody tr:nth-child(2)');
  assert.strictEqual(await page.$eval('#program-text', (area) => area.value), edited);

  // Both downloads give the edited text; the ASCII one in 7-bit characters with the same codes.
  clearDownloads();
  await page.click('#download-text');
  assert.strictEqual(await downloaded('two-2.txt'), edited);
  await page.click('#download-ascii');
  const ascii = await downloaded('two-2-ascii.txt');
  assert.match(ascii, /^[\x00-\x7f]+$/);
  const editedFile = writeText('edited.txt', edited);
  assert.deepStrictEqual(codesOf(writeText('ascii.txt', ascii)), codesOf(editedFile));

  // Saved as a recording, the decoded program's name goes with it.
  await page.click('#save-recording');
  const saved = path.join(downloads, 'two-2-recording.wav');
  await downloaded('two-2-recording.wav');
  assert.strictEqual(scanOf(saved).programs[0].file_name, 'SINE');

  // Opening another file asks first; declined, the edits stay.
  const dialogs = [];
  const answer = (accept) => page.once('dialog', (dialog) => {
    dialogs.push(dialog.type());
    return accept ? dialog.accept() : dialog.dismiss();
  });
  answer(false);
  await openByChooser(page, files.one);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.deepStrictEqual(dialogs, ['confirm']);
  assert.strictEqual(await page.$eval('#program-text', (area) => area.value), edited);
  assert.match(await page.$eval('#status', (e) => e.textContent), /^two\.wav/);
  answer(true);
  await openByChooser(page, files.one);
  await settled(page, 'one.wav');
  assert.deepStrictEqual(dialogs, ['confirm', 'confirm']);
  assert.strictEqual(await page.$eval('#program-text', (area) => area.value), scanOf(files.one).programs[0].text);
  await page.close();
});

test('changing the channel scans the open recording again', async () => {
  const page = await openPage('?recording=recordings/two.wav');
  let shown = await settled(page, 'two.wav');
  assert.strictEqual(shown.rows.length, 2);
  await page.select('#channel', 'left');
  await page.waitForFunction(() => /no program/.test(document.getElementById('status').textContent),
    { timeout: 60000 });
  assert.strictEqual(await page.$$eval('#programs tbody tr', (rows) => rows.length), 0);
  await page.select('#channel', 'right');
  shown = await settled(page, 'two.wav');
  assert.strictEqual(shown.rows.length, 2);
  await page.close();
});

test('the waveform is drawn at the screen\'s pixels, and the wheel scrolls the page without Ctrl', async () => {
  const page = await openPage('', { viewport: { width: 1000, height: 600, deviceScaleFactor: 2 } });
  await page.goto(`${base}?recording=recordings/two.wav`, { waitUntil: 'load' });
  await settled(page, 'two.wav');
  const size = await page.$eval('#waveform', (canvas) => ({ width: canvas.width, height: canvas.height,
    cssWidth: canvas.clientWidth, cssHeight: canvas.clientHeight }));
  assert.strictEqual(size.width, size.cssWidth * 2);
  assert.strictEqual(size.height, size.cssHeight * 2);

  const viewState = () => page.evaluate(async () => {
    const { view } = await import(new URL('waveform_panel.js', location.href));
    return { start: view.start, framesPerPixel: view.framesPerPixel, scrollY: window.scrollY };
  });
  await page.$eval('#waveform', (canvas) => canvas.scrollIntoView({ block: 'center' }));
  const box = await (await page.$('#waveform')).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const before = await viewState();
  await page.mouse.wheel({ deltaY: 200 });
  await page.waitForFunction((y) => window.scrollY !== y, { timeout: 5000 }, before.scrollY);
  const after = await viewState();
  assert.strictEqual(after.start, before.start);
  assert.strictEqual(after.framesPerPixel, before.framesPerPixel);
  // With Ctrl the wheel zooms and the page stays.
  const again = await (await page.$('#waveform')).boundingBox();
  await page.mouse.move(again.x + again.width / 2, again.y + again.height / 2);
  await page.keyboard.down('Control');
  await page.mouse.wheel({ deltaY: 200 });
  await page.keyboard.up('Control');
  await new Promise((resolve) => setTimeout(resolve, 300));
  const zoomed = await viewState();
  assert.ok(zoomed.framesPerPixel > after.framesPerPixel);
  assert.strictEqual(zoomed.scrollY, after.scrollY);

  // The slider's arrow keys move the view by a visible step, not by one sample.
  await page.focus('#scroll');
  const start = (await viewState()).start;
  const shownFrames = await page.evaluate(async () =>
    (await import(new URL('waveform_panel.js', location.href))).view.viewFrames());
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(async (s) =>
    (await import(new URL('waveform_panel.js', location.href))).view.start !== s, {}, start);
  assert.ok((await viewState()).start - start >= shownFrames / 20);
  await page.close();
});

test('a long program list is one tab stop with arrow keys inside, in a box of its own', async () => {
  const page = await openPage('?recording=recordings/many.wav');
  const shown = await settled(page, 'many.wav');
  assert.strictEqual(shown.rows.length, scanOf(files.many).programs.length);
  assert.ok(shown.rows.length >= 273);
  const list = await page.evaluate(() => {
    const table = document.getElementById('programs');
    const box = table.parentElement;
    return {
      tabStops: [...table.querySelectorAll('*')].filter((e) => e.tabIndex >= 0).length +
        (table.tabIndex >= 0 ? 1 : 0),
      boxHeight: box.clientHeight,
      scrollHeight: box.scrollHeight,
    };
  });
  assert.strictEqual(list.tabStops, 1);
  assert.ok(list.boxHeight < 500 && list.scrollHeight > list.boxHeight, JSON.stringify(list));
  // Into the list and down by keys: the third program is chosen and its row in sight.
  // Tab from the open button passes the controls before the list (the channel, the sample link,
  // the help) and then stops once in the list.
  await page.focus('#open-button');
  const inList = () => page.evaluate(() => document.activeElement.closest('#programs') !== null);
  let tabs = 0;
  while (!(await inList()) && tabs < 10) {
    await page.keyboard.press('Tab');
    tabs += 1;
  }
  assert.ok(await inList(), 'Tab reaches the list');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  const chosen = await page.evaluate(async () =>
    (await import(new URL('shown.js', location.href))).shown.program);
  assert.strictEqual(chosen, 2);
  await page.keyboard.press('End');
  const last = await page.evaluate(async () => {
    const row = document.querySelector('#programs tbody tr:last-child');
    const box = document.getElementById('programs').parentElement.getBoundingClientRect();
    const rect = row.getBoundingClientRect();
    return { selected: row.getAttribute('aria-selected'), inSight: rect.bottom <= box.bottom + 1 };
  });
  assert.deepStrictEqual(last, { selected: 'true', inSight: true });
  // Named, and the chosen row exposed as selected.
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const find = (node, test) => (test(node) ? node
    : (node.children || []).reduce((found, child) => found || find(child, test), null));
  const grid = find(tree, (node) => node.role === 'grid');
  assert.ok(grid, 'a grid');
  assert.match(grid.name, /^programs$/i);
  assert.ok(find(grid, (node) => node.role === 'row' && node.selected === true), 'a selected row');
  await page.close();
});

test('German texts throughout, numbers as German writes them', async () => {
  const page = await openPage('?recording=recordings/one.wav', { languages: ['de-DE', 'de'] });
  const shown = await settled(page, 'one.wav');
  const texts = await page.evaluate(() => ({
    buttons: ['download-listing', 'download-json', 'download-text', 'download-ascii']
      .map((id) => document.getElementById(id).textContent),
    header: document.querySelector('#listing .listing-header').textContent,
    time: (document.querySelector('#byte-3').click(), document.getElementById('time-label').textContent),
  }));
  assert.deepStrictEqual(texts.buttons, ['Listing herunterladen', 'JSON herunterladen',
    'Text herunterladen', 'ASCII herunterladen']);
  assert.match(texts.header, /^Schr\./);
  assert.match(texts.header, /Zeit/);
  assert.match(shown.rows[0].cells[1], /^0,100 s$/);
  assert.match(shown.status, /44\.100 Hz/);
  assert.match(texts.time, /^Zeit: \d+,\d{3} s$/);
  // Verdicts and the listing's status words too.
  await openByChooser(page, files.dropout);
  const damaged = await settled(page, 'dropout.wav');
  assert.match(damaged.status, /Programm 1: beschädigt/);
  const badLines = await page.$$eval('#listing .line.bad', (lines) => lines.map((e) => e.textContent));
  assert.ok(badLines.length > 0 && badLines.every((line) => /(Parität|Rahmen|schwach|verloren)$/.test(line)),
    badLines.join('\n'));
  // The module's errors worded in German too.
  const notes = writeText('notes.txt', 'kein Audio\n');
  await openByChooser(page, notes);
  const failed = await settled(page, 'notes.txt');
  assert.match(failed.status, /^notes\.txt: ist keine Aufnahme, die diese Seite lesen kann/);
  assert.doesNotMatch(failed.status, /is not|audio file/);
  await page.$eval('#program-text', (area) => { area.value = 'P1\n"AB" @@ HLT\n'; });
  await page.click('#save-recording');
  await page.waitForFunction(() => document.getElementById('encode-error').textContent !== '');
  assert.match(await page.$eval('#encode-error', (e) => e.textContent),
    /^Zeile 2, Spalte 6: .*„@@“/);
  assert.doesNotMatch(await page.$eval('#encode-error', (e) => e.textContent), /unknown/);
  await page.close();
});

test('the encoder\'s fields are checked as the tool checks them', async () => {
  const page = await openPage('?recording=recordings/one.wav');
  await settled(page, 'one.wav');
  const cases = [
    ['#encode-lead-in', '0', '--lead-in', '0'],
    ['#encode-lead-in', '1000', '--lead-in', '1000'],
    ['#encode-level', '0', '--level', '0'],
    ['#encode-level', '128', '--level', '128'],
  ];
  const sum = writeText('sum-checked.txt', SUM);
  clearDownloads();
  for (const [field, value, option, given] of cases) {
    // The tool's own message for the same value, with the field's name in front.
    let toolMessage = '';
    try {
      run(cli, ['encode', option, given, sum, path.join(dir, 'never.wav')]);
    } catch (error) {
      toolMessage = String(error.stderr);
    }
    const expected = toolMessage.match(/expects [^\n]*/)[0];
    await page.$eval(field, (input, v) => { input.value = v; }, value);
    await page.click('#save-recording');
    await page.waitForFunction(() => document.getElementById('encode-error').textContent !== '');
    const message = await page.$eval('#encode-error', (e) => e.textContent);
    assert.ok(message.endsWith(expected), `${message} / ${expected}`);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), field.slice(1));
    await page.$eval(field, (input) => { input.value = ''; });
  }
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepStrictEqual(fs.readdirSync(downloads), []);
  await page.close();
});

test('the scan\'s progress is announced in tenths, not every percent', async () => {
  // Twenty minutes of noise: a scan of many blocks. The page reports its progress each time it
  // lets other work in (about every 15 ms), so how many steps the bar takes follows the
  // machine's speed; a quick machine still takes more than the tenths.
  const long = path.join(dir, 'noise-long.wav');
  run('sox', ['-n', '-r', '44100', '-b', '16', '-c', '1', long, 'synth', '1200', 'whitenoise', 'vol', '0.2']);
  const page = await openPage();
  await moduleLoaded(page);
  await page.evaluate(() => {
    window.announced = [];
    window.shownProgress = [];
    const watch = (id, list) => new MutationObserver(() =>
      list.push(document.getElementById(id).textContent))
      .observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
    watch('status', window.announced);
    watch('progress-label', window.shownProgress);
  });
  await openByChooser(page, long);
  await settled(page, '');
  const { announced, shownProgress } = await page.evaluate(() => ({
    announced: [...new Set(window.announced)], shownProgress: [...new Set(window.shownProgress)] }));
  // The bar went by more steps than the live status told, which told only tenths of them.
  const percents = announced.map((line) => line.match(/(\d+) %/)).filter(Boolean)
    .map((match) => Number(match[1]));
  assert.ok(shownProgress.length > percents.length + 2,
    `${shownProgress.join(' | ')} against ${announced.join(' | ')}`);
  assert.ok(percents.length > 0 && percents.every((percent) => percent % 10 === 0),
    announced.join(' | '));
  assert.ok(announced.length <= 13, announced.join(' | '));
  fs.rmSync(long);
  await page.close();
});

test('printed, the listing and the program text are whole', async () => {
  const page = await openPage('?recording=recordings/sine.wav');
  await settled(page, 'sine.wav');
  await page.emulateMediaType('print');
  const printed = await page.evaluate(() => {
    const listing = document.getElementById('listing');
    const texts = [...document.querySelectorAll('.print-only')]
      .filter((e) => getComputedStyle(e).display !== 'none').map((e) => e.textContent);
    return {
      listingWhole: listing.scrollHeight <= listing.clientHeight + 1,
      textShown: getComputedStyle(document.getElementById('program-text')).display,
      texts,
    };
  });
  assert.ok(printed.listingWhole, 'the listing is not clipped');
  assert.strictEqual(printed.textShown, 'none');
  assert.ok(printed.texts.includes(await page.$eval('#program-text', (area) => area.value)));
  await page.close();
});
