// Recording in the page, through a real audio path: Chromium's fake capture device plays a
// synthesized tape (three programs at the machines' tones, hiss, one program damaged by a
// dropout) as the microphone; the page records it, lists each program while the tape plays, and
// ends with the same programs, bytes, statuses and verdicts as `taperix-cli scan` of the file;
// the take saved as WAV and as FLAC holds the same samples. Also: the input refused, and the page
// still usable; a FLAC encoder that cannot be loaded, said. The delay from a program's end on the
// tape to its row is printed (a measurement, not asserted).
// Environment: as page.test.js (TAPERIX_CLI, TAPERIX_SITE, TAPERIX_SOURCE; CHROMIUM).
'use strict';
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const { startStaticServer } = require('./static_server.js');
const { launchChromium } = require('./chromium.js');

const cli = process.env.TAPERIX_CLI;
const site = process.env.TAPERIX_SITE;
const source = process.env.TAPERIX_SOURCE;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'taperix-record-'));
const downloads = path.join(dir, 'downloads');
fs.mkdirSync(downloads);

const RATE = 44100;  // the fake device's own, so that the take holds the file's samples
const run = (program, args) => execFileSync(program, args,
  { cwd: source, encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
function scanOf(file) {
  try {
    return JSON.parse(run(cli, ['scan', '--json', file]));
  } catch (error) {
    if (!error.stdout) throw error;
    return JSON.parse(error.stdout);
  }
}

function dataChunk(bytes) {
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = bytes.readUInt32LE(at + 4);
    if (bytes.toString('latin1', at, at + 4) === 'data') return { start: at + 8, size };
    at += 8 + size + (size & 1);
  }
  throw new Error('no data chunk');
}

// A wrong parity bit in the frame of the byte at step 4 of the program in file: the start bit's
// samples (a 0 in the low tone) copied over the parity bit's (a 1), so that the byte's frame
// reads cleanly and its parity does not hold.
function breakParity(file) {
  const byte = scanOf(file).programs[0].bytes.find((each) => each.step === 4);
  const wave = fs.readFileSync(file);
  const { start } = dataChunk(wave);
  const bit = (byte.last_sample - byte.first_sample + 1) / 12;
  const sampleAt = (k) => Math.round(byte.first_sample + k * bit);
  const from = start + 2 * sampleAt(0);
  wave.copy(wave, start + 2 * sampleAt(9), from, from + 2 * (sampleAt(10) - sampleAt(9)));
  fs.writeFileSync(file, wave);
}

// Three programs one after the other at the machines' tones (the encoder's default), the second
// with one byte damaged, white noise over all, a second of quiet at either end. The fake device
// plays the file over and over: the take is stopped once the first pass is listed.
function makeTape() {
  const programs = [['SUM', 'P3\n"SUM" 1 + 2 = HLT\n'],
    ['SINE', 'P5\n"SINE" LBL0\nMR00 + 1 5 = Min00 sin × 1 0 0 = HLT\nGOTO0\n'],
    ['TWO', 'P1\n"TWO" 2 × 2 = HLT\n']];
  const parts = programs.map(([name, text], k) => {
    const textFile = path.join(dir, `${name}.txt`);
    fs.writeFileSync(textFile, text);
    const wave = path.join(dir, `part${k}.wav`);
    run(cli, ['encode', '--rate', String(RATE), '--bits', '16', '--name', name, textFile, wave]);
    return wave;
  });
  breakParity(parts[1]);
  const clean = path.join(dir, 'clean.wav');
  run('sox', [...parts, clean, 'pad', '1', '1']);
  const hiss = path.join(dir, 'hiss.wav');
  run('sox', [clean, hiss, 'synth', 'whitenoise', 'vol', '0.02']);
  const tape = path.join(dir, 'tape.wav');
  run('sox', ['-m', clean, hiss, tape]);
  return tape;
}

const launch = (args) => launchChromium(fs.mkdtempSync(path.join(dir, 'profile-')),
  ['--autoplay-policy=no-user-gesture-required', ...args]);

let server;
let base;
let tape;
let expected;

test.before(async () => {
  tape = makeTape();
  expected = scanOf(tape);
  server = await startStaticServer(site);
  base = `http://127.0.0.1:${server.address().port}/`;
});

test.after(() => {
  if (server) server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

async function openPage(browser, at = base) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport({ width: 1280, height: 900 });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.goto(`${at}?lang=en`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('encode-level').value !== '',
    { timeout: 60000 });
  return page;
}

async function downloaded(name) {
  const file = path.join(downloads, name);
  for (let k = 0; k < 300 && !fs.existsSync(file); ++k) await new Promise((r) => setTimeout(r, 100));
  return fs.readFileSync(file, 'utf8');
}

// What a scan says of each program that a take must say alike: not where it lies in time.
const essence = (program) => ({ name: program.file_name, verdict: program.verdict,
  status: program.status, bytes: program.bytes.map(({ step, code, table, status, token }) =>
    ({ step, code, table, status, token })) });

test('a tape played into the input is listed program by program as it plays', async () => {
  assert.deepStrictEqual(expected.programs.map((p) => p.verdict), ['ok', 'damaged', 'ok']);
  assert.deepStrictEqual(expected.programs[1].bytes.filter((b) => b.status !== 'ok')
    .map((b) => [b.step, b.status]), [[4, 'parity']]);
  const duration = expected.format.frames / expected.format.rate;
  const browser = await launch(['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream',
    `--use-file-for-fake-audio-capture=${tape}`]);
  try {
    const page = await openPage(browser);
    // Every text the line of the program being read shows, as it shows it.
    await page.evaluate(() => {
      const line = document.getElementById('take-reading');
      window.readingTexts = [];
      new MutationObserver(() => {
        if (!line.hidden) window.readingTexts.push(line.textContent);
      }).observe(line, { childList: true, characterData: true, subtree: true, attributes: true });
    });
    await page.click('#record');
    await page.waitForFunction(() => document.querySelectorAll('#programs tbody tr').length >= 3,
      { timeout: (duration * 4 + 120) * 1000 });
    const live = await page.evaluate(() => {
      const panel = document.getElementById('record-panel');
      return { rate: Number(panel.dataset.takeRate),
        rows: [...document.querySelectorAll('#programs tbody tr')].map((row) => ({
          cells: [...row.cells].map((cell) => cell.textContent),
          takeFrames: Number(row.dataset.takeFrames), listedAt: Number(row.dataset.listedAt) })),
        advice: document.getElementById('level-advice').textContent };
    });
    await page.click('#record-stop');
    await page.waitForFunction(() => !document.getElementById('record').disabled &&
      /ok|error|warning/.test(document.getElementById('status').className),
    { timeout: 120000 });
    const status = await page.$eval('#status', (element) => element.textContent);
    assert.match(status, /3 program\(s\)/);
    // A program showed its bytes as they came: counts that grew, the leading bytes' codes among
    // the last ones shown; and nothing is shown as being read once the take has ended.
    const readings = await page.evaluate(() => window.readingTexts);
    const counts = readings.map((line) => Number((/: (\d+) bytes so far/.exec(line) || [])[1]))
      .filter((count) => count > 0);
    assert.ok(counts.length >= 2 && counts.some((count, k) => k > 0 && count > counts[k - 1]),
      `bytes so far: ${readings.slice(0, 5).join(' | ')}`);
    const leading = expected.programs[0].bytes.slice(0, 3)
      .map(({ code }) => code.toString(16).toUpperCase().padStart(2, '0')).join(' ');
    assert.ok(readings.some((line) => line.includes(`… ${leading}`)), readings.slice(0, 5).join(' | '));
    assert.strictEqual(await page.$eval('#take-reading', (line) => line.hidden), true);
    // The meter's last advice went with the take.
    assert.strictEqual(await page.$eval('#level-advice', (advice) => advice.textContent), '');
    assert.match(status, /program 2: damaged/);

    // Listed while the tape ran: the first program before the tape's end had been recorded.
    const listedAt = live.rows[0].takeFrames / live.rate;
    assert.ok(listedAt > 0 && listedAt < duration, `first listed at ${listedAt} s of a ${duration} s tape`);
    assert.deepStrictEqual(live.rows.map((row) => row.cells[6]), ['ok', 'damaged', 'ok']);

    // The take's scan as the tool's of the file.
    await page.click('#download-json');
    const name = await page.evaluate(() => document.getElementById('status').textContent.split(':')[0]);
    const taken = JSON.parse(await downloaded(`${name.replace(/\.wav$/, '')}.json`));
    assert.deepStrictEqual(taken.programs.map(essence), expected.programs.map(essence));

    // The take is the open recording: saved as a WAVE file, which the tool scans alike.
    await page.click('#save-take');
    const saved = path.join(downloads, name);
    for (let k = 0; k < 300 && !fs.existsSync(saved); ++k) await new Promise((r) => setTimeout(r, 100));
    assert.deepStrictEqual(scanOf(saved).programs.map(essence), expected.programs.map(essence));
    // Saved as FLAC: the same samples, the MD5 of which its head carries, and the status line
    // shows the scan's summary again once it is saved.
    await page.click('#save-take-flac');
    const flac = path.join(downloads, name.replace(/\.wav$/, '.flac'));
    for (let k = 0; k < 600 && !fs.existsSync(flac); ++k) await new Promise((r) => setTimeout(r, 100));
    const samplesOf = (file) => execFileSync('sox', [file, '-t', 's16', '-'],
      { maxBuffer: 256 * 1024 * 1024 });
    const wavSamples = samplesOf(saved);
    const flacSamples = samplesOf(flac);
    assert.ok(wavSamples.length > 0 && wavSamples.equals(flacSamples),
      `WAV ${wavSamples.length} bytes of samples, FLAC ${flacSamples.length}`);
    const flacBytes = fs.readFileSync(flac);
    assert.strictEqual(flacBytes.toString('latin1', 0, 4), 'fLaC');
    assert.strictEqual(flacBytes.subarray(26, 42).toString('hex'),
      crypto.createHash('md5').update(wavSamples).digest('hex'));
    assert.ok(flacBytes.length < fs.statSync(saved).size, 'FLAC no smaller than the WAV');
    assert.deepStrictEqual(scanOf(flac).programs.map(essence), expected.programs.map(essence));
    await page.waitForFunction(() => /3 program\(s\)/.test(document.getElementById('status').textContent),
      { timeout: 30000 });
    assert.strictEqual(await page.$eval('#save-take-flac', (button) => button.disabled), false);
    // Scan again reads the take from the private storage in full, as an opened file.
    await page.click('#scan-again');
    await page.waitForFunction(() => document.body.dataset.reading === 'streamed' &&
      !document.body.classList.contains('busy') &&
      /ok|error|warning/.test(document.getElementById('status').className), { timeout: 120000 });
    assert.deepStrictEqual(await page.$$eval('#programs tbody tr', (rows) =>
      rows.map((row) => row.cells[6].textContent)), ['ok', 'damaged', 'ok']);
    assert.deepStrictEqual(page.errors, []);

    // The delay from a program's end on the tape to its row, as the take counts it.
    for (const [k, row] of live.rows.entries()) {
      const end = taken.programs[k].end_seconds;
      console.log(`# program ${k + 1}: end at ${end.toFixed(3)} s of the take, listed with ` +
        `${(row.takeFrames / live.rate).toFixed(3)} s recorded: ` +
        `${((row.takeFrames / live.rate - end) * 1000).toFixed(0)} ms of tape later`);
    }
  } finally {
    await browser.close();
  }
});

test('a take stopped inside a program ends with that program cut off', async () => {
  const second = expected.programs[1];
  // Early in its bytes, after the lead-in: 0.6 s of frames (some sixteen) are a program, and the
  // rest of it leaves Stop time to arrive before the program would end, on a loaded machine too.
  const dataStart = second.lead_in_last / expected.format.rate;
  const middle = dataStart + Math.min(0.6, (second.end_seconds - dataStart) / 2);
  const browser = await launch(['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream',
    `--use-file-for-fake-audio-capture=${tape}`]);
  try {
    const page = await openPage(browser);
    await page.click('#record');
    await page.waitForFunction((seconds) => {
      const panel = document.getElementById('record-panel');
      return Number(panel.dataset.takeFrames) / Number(panel.dataset.takeRate) > seconds;
    }, { timeout: 120000 }, middle);
    await page.click('#record-stop');
    await page.waitForFunction(() => !document.getElementById('record').disabled &&
      /ok|error|warning/.test(document.getElementById('status').className), { timeout: 120000 });
    const verdicts = await page.$$eval('#programs tbody tr', (rows) => rows.map((row) => row.cells[6].textContent));
    const status = await page.$eval('#status', (element) => element.textContent);
    // The program the take ended in is cut off. The one before it came whole; its verdict is
    // not asserted here: on a loaded machine the fake capture device now and then skips a piece
    // of the file, which damages a byte (the live test above holds the take's bytes exact).
    assert.strictEqual(verdicts.length, 2, status);
    assert.notStrictEqual(verdicts[0], 'cut off', status);
    assert.strictEqual(verdicts[1], 'cut off', status);
    assert.match(status, /program 2: cut off/);
  } finally {
    await browser.close();
  }
});

test('a FLAC encoder whose WebAssembly cannot be had says so, and the take stays savable', async () => {
  // The site served without the encoder's .wasm (a folder in its place: not found).
  const missing = fs.mkdtempSync(path.join(dir, 'missing-'));
  const broken = await startStaticServer(site, { '/encoders/libflac.min.wasm.wasm': missing });
  const browser = await launch(['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream',
    `--use-file-for-fake-audio-capture=${tape}`]);
  try {
    const page = await openPage(browser, `http://127.0.0.1:${broken.address().port}/`);
    await page.click('#record');
    await page.waitForFunction(() => {
      const panel = document.getElementById('record-panel');
      return Number(panel.dataset.takeFrames) / Number(panel.dataset.takeRate) > 1;
    }, { timeout: 120000 });
    await page.click('#record-stop');
    await page.waitForFunction(() => !document.getElementById('save-take-flac').disabled,
      { timeout: 120000 });
    await page.click('#save-take-flac');
    await page.waitForFunction(() => document.getElementById('status').classList.contains('error'),
      { timeout: 60000 });
    assert.match(await page.$eval('#status', (element) => element.textContent),
      /^The take could not be saved as FLAC \(.+\)\.$/);
    assert.deepStrictEqual(await page.$$eval('#save-take, #save-take-flac',
      (buttons) => buttons.map((button) => button.disabled)), [false, false]);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await browser.close();
    broken.close();
  }
});

test('an input that goes away during the take leaves the take so far, scanned', async () => {
  const browser = await launch(['--use-fake-ui-for-media-stream', '--use-fake-device-for-media-stream',
    `--use-file-for-fake-audio-capture=${tape}`]);
  try {
    const page = await browser.newPage();
    // The input's track kept at hand, so that the test can end it as an unplugged device does:
    // the browser stops it and fires its ended event.
    await page.evaluateOnNewDocument(() => {
      const open = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
      navigator.mediaDevices.getUserMedia = async (constraints) => {
        const stream = await open(constraints);
        window.inputTrack = stream.getAudioTracks()[0];
        return stream;
      };
    });
    await page.goto(`${base}?lang=en`, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('encode-level').value !== '',
      { timeout: 60000 });
    await page.click('#record');
    await page.waitForFunction(() => document.querySelectorAll('#programs tbody tr').length >= 1,
      { timeout: 120000 });
    await page.evaluate(() => {
      window.inputTrack.stop();
      window.inputTrack.dispatchEvent(new Event('ended'));
    });
    await page.waitForFunction(() => !document.getElementById('record').disabled &&
      /ok|error|warning/.test(document.getElementById('status').className), { timeout: 120000 });
    const status = await page.$eval('#status', (element) => element.textContent);
    assert.match(status, /^The sound input went away during the take; .* take-[-0-9]+\.wav: [1-9] program/);
    // The program listed before the input went away is kept whole (not cut off).
    assert.notStrictEqual(await page.$eval('#programs tbody tr td:last-child', (cell) => cell.textContent),
      'cut off', status);
    assert.strictEqual(await page.$eval('#save-take', (button) => button.disabled), false);
  } finally {
    await browser.close();
  }
});

test('Load into calculator plays the recording of the program text with a guide, a progress bar and Stop', async () => {
  const browser = await launch([]);
  try {
    const page = await openPage(browser);
    await page.$eval('#program-text', (area) => { area.value = 'P0\n"GO" 1 + 1 = HLT\n'; });
    await page.click('#load-calculator');
    const guide = await page.$eval('#load-panel', (panel) => panel.hidden ? '' : panel.textContent);
    assert.match(guide, /LOAD key/);
    await page.click('#load-play');
    await page.waitForFunction(() => document.getElementById('load-progress').value > 0 &&
      !document.getElementById('load-stop').disabled, { timeout: 60000 });
    await page.click('#load-stop');
    assert.strictEqual(await page.$eval('#load-state', (state) => state.textContent), 'Stopped.');
    // Played again, to its end.
    await page.click('#load-play');
    await page.waitForFunction(() => document.getElementById('load-state').textContent === 'Played to the end.',
      { timeout: 120000 });
    assert.strictEqual(await page.$eval('#load-progress', (bar) => bar.value), 1);
    // Text the encoder cannot read plays nothing and says why.
    await page.$eval('#program-text', (area) => { area.value = 'P0\nNOSUCHKEY\n'; });
    await page.click('#load-play');
    await page.waitForFunction(() => document.getElementById('encode-error').textContent !== '',
      { timeout: 60000 });
    assert.strictEqual(await page.$eval('#load-stop', (button) => button.disabled), true);
    assert.deepStrictEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('an input refused leaves a clear message and the rest of the page at work', async () => {
  const browser = await launch(['--use-fake-device-for-media-stream']);
  try {
    const context = browser.defaultBrowserContext();
    await context.overridePermissions(base, []);
    const page = await openPage(browser);
    await page.click('#record');
    await page.waitForFunction(() => document.getElementById('status').className.includes('error'),
      { timeout: 60000 });
    assert.match(await page.$eval('#status', (element) => element.textContent), /may not use the sound input/);
    assert.strictEqual(await page.$eval('#record', (button) => button.disabled), false);
    await page.click('#sample-link');
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('hello.wav') &&
      /ok|error|warning/.test(document.getElementById('status').className), { timeout: 60000 });
    assert.ok(await page.$$eval('#programs tbody tr', (rows) => rows.length) > 0);
  } finally {
    await browser.close();
  }
});
