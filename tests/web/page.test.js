// The page in headless Chromium, driven by puppeteer-core: recordings of every format opened by
// drop, by the file chooser and by ?recording=, compared with `taperix-cli scan --json` on the
// same files; the encode round trip; files that are not recordings; a request the worker cannot
// answer with a result; Cancel.
// Environment: TAPERIX_CLI, TAPERIX_CONVERT (tests/web/convert_recording.cc), TAPERIX_SITE,
// TAPERIX_SOURCE; CHROMIUM (default /usr/bin/chromium).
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
const convert = process.env.TAPERIX_CONVERT;
const site = process.env.TAPERIX_SITE;
const source = process.env.TAPERIX_SOURCE;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'taperix-page-'));
const fixtures = path.join(dir, 'recordings');
const downloads = path.join(dir, 'downloads');
fs.mkdirSync(fixtures);
fs.mkdirSync(downloads);

const run = (program, args) => execFileSync(program, args, { cwd: source, encoding: 'utf8' });

// ---- Recordings ----------------------------------------------------------------------------

// one: a program at 44.1 kHz 16-bit mono. two: two programs, the second with odd parity, on the
// right channel of a stereo file whose left channel carries quiet noise. Each also as FLAC,
// Ogg Vorbis, Opus and MP3.
function makeRecordings() {
  const write = (name, text) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, text);
    return file;
  };
  const sumText = write('sum.txt', 'P3\n"SUM" 1 + 2 = HLT\n');
  const sineText = write('sine.txt', 'P5\n"SINE" LBL0\nMR00 + 1 5 = Min00 sin × 1 0 0 = HLT\nGOTO0\n');
  const one = path.join(fixtures, 'one.wav');
  run(cli, ['encode', '--rate', '44100', '--bits', '16', sumText, one]);
  const sine = path.join(dir, 'sine.wav');
  run(cli, ['encode', '--rate', '44100', '--bits', '16', '--parity', 'odd', '--nominal',
    sineText, sine]);
  const both = path.join(dir, 'both.wav');
  run('sox', [one, sine, both]);
  const noise = path.join(dir, 'noise.wav');
  run('sox', [both, noise, 'synth', 'whitenoise', 'vol', '0.01']);
  const two = path.join(fixtures, 'two.wav');
  run('sox', ['-M', noise, both, two]);
  const files = { 'one.wav': one, 'two.wav': two };
  for (const extension of ['flac', 'ogg', 'opus', 'mp3']) {
    for (const name of ['one', 'two']) {
      const file = path.join(fixtures, `${name}.${extension}`);
      let original = path.join(fixtures, `${name}.wav`);
      if (extension === 'opus') {
        // Opus knows 48 kHz, not 44.1.
        const resampled = path.join(dir, `${name}-48k.wav`);
        run('sox', [original, '-r', '48000', resampled]);
        original = resampled;
      }
      run(convert, [original, file]);
      files[`${name}.${extension}`] = file;
    }
  }
  return files;
}

// ---- Server and browser --------------------------------------------------------------------

let server;
let browser;
let base;
let files;

test.before(async () => {
  files = makeRecordings();
  server = await startStaticServer(site, { '/recordings/': fixtures });
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium(path.join(dir, 'profile'), ['--autoplay-policy=no-user-gesture-required']);
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// A fresh page; every request it makes is recorded, so that a test can check it asked for
// nothing but the site's own files.
async function openPage(query = '') {
  const page = await browser.newPage();
  page.requests = [];
  page.errors = [];
  page.on('request', (request) => page.requests.push(request.url()));
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({ width: 1280, height: 1000 });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(`${base}${query}`, { waitUntil: 'load' });
  return page;
}

// Waits until the page has shown a scan or a message, and returns what it shows.
async function settled(page) {
  await page.waitForFunction(() => !document.body.classList.contains('busy') &&
    (document.querySelector('#programs tbody tr') ||
     /error|warning/.test(document.getElementById('status').className)), { timeout: 60000 });
  return page.evaluate(async () => ({
    status: document.getElementById('status').textContent,
    rows: [...document.querySelectorAll('#programs tbody tr')]
      .map((row) => [...row.cells].map((cell) => cell.textContent)),
    listing: [...document.querySelectorAll('#listing .line')].map((line) => ({
      text: line.textContent, bad: line.classList.contains('bad') })),
    text: document.getElementById('program-text').value,
    line: (await import(new URL('shown.js', location.href))).shown.line,
  }));
}

async function openByChooser(page, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-button')]);
  await chooser.accept([file]);
}

// Drops file on the page as a user would: a DataTransfer holding it, through the drop event.
async function openByDrop(page, file) {
  const bytes = fs.readFileSync(file).toString('base64');
  await page.evaluate((name, base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], name));
    const target = document.getElementById('drop-zone');
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, path.basename(file), bytes);
}

// ---- Comparing with the tool ---------------------------------------------------------------

// How far a lossy file's byte positions may lie from the WAVE original's, in frames: the
// decoders of the browser and of libsndfile may drop a different encoder delay (an MP3 frame
// of 1152 samples at most, Opus's 312 pre-skip) and a lossy codec shifts a bit's edges by a few
// samples; a tenth of a bit (300 baud) on top covers that without letting a byte slip by one.
function positionTolerance(rate) {
  return 1152 + Math.round(rate / 300 / 10);
}

// The page's scan against the tool's on the same file. WAVE: every field equal (confidences to
// 1e-9, as maths functions' last bits differ between the two C libraries). FLAC, decoded by the
// browser's decoder to floats that need not be libsndfile's to the last bit: programs, codes,
// statuses, positions and the format equal, confidences to 1e-3. Lossy ones: programs, codes and
// statuses equal, positions within positionTolerance.
function assertSameAsTool(shown, file, lossy) {
  // Read by the module's own readers, as the tool's libsndfile reads them: to the last bit.
  const wave = /\.(wav|aiff)$/.test(file);
  const expected = JSON.parse(run(cli, ['scan', '--json', file]));
  const actual = JSON.parse(shown.line);
  const what = path.basename(file);
  assert.strictEqual(actual.programs.length, expected.programs.length, `${what}: programs`);
  assert.strictEqual(actual.channel, expected.channel, `${what}: channel`);
  const tolerance = lossy ? positionTolerance(expected.format.rate) : 0;
  actual.programs.forEach((program, p) => {
    const reference = expected.programs[p];
    assert.deepStrictEqual(program.bytes.map((byte) => [byte.step, byte.code, byte.status]),
      reference.bytes.map((byte) => [byte.step, byte.code, byte.status]), `${what}: program ${p + 1}`);
    assert.strictEqual(program.text, reference.text, `${what}: text`);
    assert.strictEqual(program.parity, reference.parity);
    program.bytes.forEach((byte, k) => {
      const difference = Math.abs(byte.first_sample - reference.bytes[k].first_sample);
      assert.ok(difference <= tolerance, `${what}: byte ${k} at ${byte.first_sample}, tool ${reference.bytes[k].first_sample}`);
      const close = lossy ? 1 : wave ? 1e-9 : 1e-3;
      assert.ok(Math.abs(byte.confidence - reference.bytes[k].confidence) < close,
        `${what}: byte ${k} confidence ${byte.confidence}, tool ${reference.bytes[k].confidence}`);
    });
    if (!lossy) {
      assert.strictEqual(program.start_sample, reference.start_sample);
      assert.ok(Math.abs(program.speed - reference.speed) < (wave ? 1e-15 : 1e-4), `${what}: speed`);
    }
  });
  if (!lossy) assert.deepStrictEqual(actual.format, expected.format, `${what}: format`);
  // A lossy file's length may differ by a decoder's delay, nothing else of its format.
  const { frames: _, ...told } = actual.format;
  const { frames: __, ...reference } = expected.format;
  assert.deepStrictEqual(told, reference, `${what}: format`);
  // What the page shows: one row per program with its bytes and bytes not ok; the first
  // program's listing, one line per byte, not-ok ones marked; its program text.
  assert.deepStrictEqual(shown.rows.map((row) => [row[0], row[4], row[5]]),
    expected.programs.map((program, p) => [String(p + 1), String(program.bytes.length),
      String(program.not_ok)]));
  assert.strictEqual(shown.listing.length, expected.programs[0].bytes.length);
  shown.listing.forEach((line, k) =>
    assert.strictEqual(line.bad, expected.programs[0].bytes[k].status !== 'ok'));
  assert.strictEqual(shown.text, expected.programs[0].text);
}

// ---- Tests ---------------------------------------------------------------------------------

test('every format opened by URL shows the programs taperix-cli finds', async () => {
  const page = await openPage();
  for (const name of ['one.wav', 'two.wav', 'one.flac', 'two.flac', 'one.ogg', 'two.ogg',
    'one.mp3', 'two.mp3', 'one.opus', 'two.opus']) {
    // A relative URL, as an archive's page would link to its tapes.
    await page.goto(`${base}?recording=recordings/${name}`, { waitUntil: 'load' });
    const shown = await settled(page);
    const lossy = /\.(ogg|mp3|opus)$/.test(name);
    assertSameAsTool(shown, files[name], lossy);
  }
  // Nothing but the site's own files and the recordings were asked for.
  for (const url of page.requests) assert.ok(/^(data|blob):/.test(url) || url.startsWith(base), url);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('files opened by drop and by the file chooser scan as by URL', async () => {
  const page = await openPage();
  for (const [name, how] of [['two.wav', openByDrop], ['two.flac', openByChooser],
    ['one.mp3', openByDrop], ['two.ogg', openByChooser]]) {
    await how(page, files[name]);
    // The previous scan's rows go first; wait for this one's.
    await page.waitForFunction((shown) => document.getElementById('status').textContent.startsWith(shown), {}, name);
    assertSameAsTool(await settled(page), files[name], /\.(ogg|mp3)$/.test(name));
  }
  await page.close();
});

test('compressed recordings of several minutes are decoded a piece at a time, as the tool reads them', async () => {
  // Both programs again and again with a pause between, some four minutes at 44.1 kHz stereo.
  const long = path.join(dir, 'minutes.wav');
  run('sox', [files['two.wav'], long, 'pad', '0', '15', 'repeat', '9']);
  const page = await openPage();
  for (const [extension, how] of [['mp3', 'chooser'], ['flac', 'url']]) {
    const name = `minutes.${extension}`;
    const file = path.join(fixtures, name);
    run(convert, [long, file]);
    if (how === 'chooser') {
      await openByChooser(page, file);
    } else {
      await page.goto(`${base}?recording=recordings/${name}`, { waitUntil: 'load' });
    }
    await page.waitForFunction((shown) => document.getElementById('status').textContent.startsWith(shown), {}, name);
    const shown = await settled(page);
    assertSameAsTool(shown, file, extension === 'mp3');
    // The page read it as a stream, and says nothing of holding it whole.
    const reading = await page.evaluate(() => document.body.dataset.reading);
    assert.strictEqual(reading, 'streamed', name);
    assert.ok(!/memory|Speicher/.test(shown.status), shown.status);
    // The waveform's stretches of it are decoded again: the last program's first byte has signal.
    const loud = await page.evaluate(async (first) => {
      const { requestFrames } = await import(new URL('waveform_panel.js', location.href));
      const channels = await requestFrames(first, 2000);
      return channels.length > 0 && channels[0].length === 2000 &&
        Math.max(...channels.map((c) => Math.max(...c.map(Math.abs)))) > 0.05;
    }, JSON.parse(shown.line).programs.at(-1).bytes[0].first_sample);
    assert.ok(loud, `${name}: the waveform's stretch`);
    fs.rmSync(file);
  }
  assert.deepStrictEqual(page.errors, []);
  fs.rmSync(long);
  await page.close();
});

test('AIFF and µ-law WAVE files scan as the tool reads them', async () => {
  const page = await openPage();
  for (const [name, args] of [['two.aiff', []], ['two-ulaw.wav', ['-e', 'u-law']],
    ['one-24.aiff', ['-b', '24']], ['one-alaw.wav', ['-e', 'a-law']]]) {
    const original = name.startsWith('one') ? files['one.wav'] : files['two.wav'];
    const file = path.join(fixtures, name);
    run('sox', [original, ...args, file]);
    await page.goto(`${base}?recording=recordings/${name}`, { waitUntil: 'load' });
    const shown = await settled(page);
    assert.ok(shown.status.startsWith(name), shown.status);
    assertSameAsTool(shown, file, false);
  }
  await page.close();
});

test('a WAVE file longer than the stretches the page reads ahead scans as the tool does', async () => {
  // The stereo tape over and over, past 40 MiB, so that the reading worker's buffers (four of
  // 4 MiB) go round several times and many of the scan's blocks lie across two of them.
  const long = path.join(dir, 'two-repeated.wav');
  const copies = Math.ceil((40 * 1024 * 1024) / fs.statSync(files['two.wav']).size);
  run('sox', [files['two.wav'], long, 'repeat', String(copies)]);
  assert.ok(fs.statSync(long).size > 40 * 1024 * 1024);
  const page = await openPage();
  await openByChooser(page, long);
  await page.waitForFunction((shown) => document.getElementById('status').textContent.startsWith(shown), {}, 'two-repeated.wav');
  assertSameAsTool(await settled(page), long, false);
  assert.deepStrictEqual(page.errors, []);
  fs.rmSync(long);
  await page.close();
});

test('listing and waveform select each other\'s byte', async () => {
  const page = await openPage('?recording=recordings/two.wav');
  await settled(page);
  await page.click('#programs tbody tr:nth-child(2)');
  await page.click('#byte-9');
  // The page's modules are its own: importing one here gives the page's instance.
  const selected = await page.evaluate(async () => ({
    view: (await import(new URL('waveform_panel.js', location.href))).view.selected,
    time: document.getElementById('time-label').textContent }));
  assert.strictEqual(selected.view, 9);
  const expected = JSON.parse(run(cli, ['scan', '--json', files['two.wav']])).programs[1].bytes[9];
  assert.match(selected.time, new RegExp(expected.seconds.toFixed(3).replace('.', '\\.')));
  // A click in the middle of the waveform, where the view has put byte 9, selects its line.
  await page.click('#byte-3');
  await page.evaluate(async () =>
    (await import(new URL('waveform_panel.js', location.href))).view.select(9));
  const box = await (await page.$('#waveform')).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  assert.strictEqual(await page.$eval('#listing [aria-selected="true"]', (line) => line.id), 'byte-9');
  // Keyboard: down in the listing selects the next byte.
  await page.focus('#listing');
  await page.keyboard.press('ArrowDown');
  assert.strictEqual(await page.evaluate(async () =>
    (await import(new URL('waveform_panel.js', location.href))).view.selected), 10);
  await page.close();
});

test('the program text saved as a recording holds the codes of encode --codes', async () => {
  const page = await openPage('?recording=recordings/two.wav');
  await settled(page);
  await page.click('#programs tbody tr:nth-child(2)');
  const text = await page.$eval('#program-text', (area) => area.value);
  await page.select('#encode-rate', '22050');
  await page.select('#encode-bits', '16');
  await page.select('#encode-parity', 'odd');
  for (const file of fs.readdirSync(downloads)) fs.rmSync(path.join(downloads, file));
  await page.click('#save-recording');
  const saved = path.join(downloads, 'two-2-recording.wav');
  for (let k = 0; k < 100 && !fs.existsSync(saved); ++k) await new Promise((r) => setTimeout(r, 100));
  const textFile = path.join(dir, 'edited.txt');
  fs.writeFileSync(textFile, text);
  const codes = run(cli, ['encode', '--codes', textFile]).trim().split(/\s+/).map((hex) => parseInt(hex, 16));
  const scanned = JSON.parse(run(cli, ['scan', '--json', saved]));
  assert.strictEqual(scanned.format.rate, 22050);
  assert.strictEqual(scanned.format.sample_format, 'PCM_16');
  assert.strictEqual(scanned.programs[0].parity, 'odd');
  assert.deepStrictEqual(scanned.programs[0].bytes.map((byte) => byte.code), codes);

  // The ASCII download: the decoded program in 7-bit characters, which encodes to its codes.
  await page.click('#download-ascii');
  const ascii = path.join(downloads, 'two-2-ascii.txt');
  for (let k = 0; k < 100 && !fs.existsSync(ascii); ++k) await new Promise((r) => setTimeout(r, 100));
  const asciiText = fs.readFileSync(ascii, 'utf8');
  assert.match(asciiText, /^[\x00-\x7f]+$/);
  assert.deepStrictEqual(run(cli, ['encode', '--codes', ascii]), run(cli, ['encode', '--codes', textFile]));

  // Text that cannot be encoded: the error's line and column, the cursor there, no download.
  await page.$eval('#program-text', (area) => { area.value = 'P1\n1 + 2\n"AB" @@ HLT\n'; });
  await page.click('#save-recording');
  await page.waitForFunction(() => document.getElementById('encode-error').textContent !== '');
  assert.match(await page.$eval('#encode-error', (e) => e.textContent), /^Line 3, column 6: .*@@/);
  assert.strictEqual(await page.$eval('#program-text', (area) => area.selectionStart), 'P1\n1 + 2\n"AB" '.length);
  await page.close();
});

test('a file that is not audio and an empty file give a message and leave the page usable', async () => {
  const page = await openPage();
  const notes = path.join(dir, 'notes.txt');
  fs.writeFileSync(notes, 'P3 "SUM" 1 + 2 = HLT: a program, but not a recording of one\n');
  const empty = path.join(dir, 'empty.wav');
  fs.writeFileSync(empty, '');
  for (const [file, message] of [[notes, /^notes\.txt: is not a recording this page can read/],
    [empty, /^empty\.wav: is empty$/]]) {
    await openByChooser(page, file);
    const shown = await settled(page);
    assert.match(shown.status, message);
    assert.deepStrictEqual(shown.rows, []);
    // Still usable: the next recording scans.
    await openByDrop(page, files['one.wav']);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('one.wav'));
    assertSameAsTool(await settled(page), files['one.wav'], false);
  }
  await page.close();
});

test('a request the worker cannot answer with a result gets an error and the scan stays', async () => {
  // A recording taken away after its scan: the waveform's next stretch cannot be read.
  const gone = path.join(dir, 'gone.wav');
  fs.copyFileSync(files['two.wav'], gone);
  const page = await openPage();
  await openByChooser(page, gone);
  const before = await settled(page);
  assertSameAsTool(before, gone, false);
  fs.rmSync(gone);
  await page.click('#zoom-in');
  await page.waitForFunction(() => document.getElementById('status').className.includes('error'),
    { timeout: 10000 });
  const after = await settled(page);
  assert.match(after.status, /^gone\.wav: could not be read \(.+\)$/);
  assert.deepStrictEqual({ ...after, status: null }, { ...before, status: null });
  // And the page goes on: the next recording scans.
  await openByDrop(page, files['one.wav']);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('one.wav'));
  assertSameAsTool(await settled(page), files['one.wav'], false);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test('German texts for a German browser', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de'] });
  });
  await page.goto(`${base}?recording=recordings/one.wav`, { waitUntil: 'load' });
  await settled(page);
  const texts = await page.evaluate(() => ({
    save: document.getElementById('save-recording').textContent,
    open: document.getElementById('open-button').textContent,
    lang: document.documentElement.lang,
    label: document.querySelector('#programs tbody tr').getAttribute('aria-label'),
  }));
  assert.deepStrictEqual([texts.save, texts.lang], ['Als Aufnahme speichern', 'de']);
  assert.match(texts.open, /^Öffnen/);
  assert.match(texts.label, /^Programm 1: 0,100 s, Tempo 0,97\d, 21 Bytes, 0 nicht ok, ok$/);
  await page.close();
});

test('Cancel stops a long scan', async () => {
  // Twenty minutes of stereo noise: long enough that the scan still runs when Cancel is pressed.
  const long = path.join(dir, 'long.wav');
  run('sox', ['-n', '-r', '44100', '-b', '16', '-c', '2', long, 'synth', '1200', 'whitenoise', 'vol', '0.2']);
  const page = await openPage();
  await openByChooser(page, long);
  await page.waitForFunction(() => document.getElementById('progress').value > 0.01);
  await page.click('#cancel-button');
  const after = await page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    hidden: document.getElementById('progress-box').hidden,
    progress: document.getElementById('progress').value,
  }));
  assert.deepStrictEqual([after.status, after.hidden], ['Scan cancelled', true]);
  assert.ok(after.progress < 0.9, `cancelled at ${after.progress}`);
  // The scan does not come back later, and the page scans the next file.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'Scan cancelled');
  await openByChooser(page, files['one.wav']);
  assertSameAsTool(await settled(page), files['one.wav'], false);
  fs.rmSync(long);
  await page.close();
});
