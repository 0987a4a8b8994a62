// The page's WebAssembly module under Node, against taperix-cli on the same recordings: the scan
// gives the very JSON line of `taperix-cli scan --json`, the encoder a recording whose scan holds
// the codes `taperix-cli encode --codes` prints, and errors come back as values (kind, file,
// line, column, token, message) that hold no place of their own in the message.
// Environment: TAPERIX_CLI (the tool), TAPERIX_SITE (build-web/site), TAPERIX_SOURCE (the repo).
'use strict';
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const { pathToFileURL } = require('node:url');

const cli = process.env.TAPERIX_CLI;
const site = process.env.TAPERIX_SITE;
const source = process.env.TAPERIX_SOURCE;
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'taperix-web-'));
test.after(() => fs.rmSync(dir, { recursive: true, force: true }));

const run = (program, args, input) =>
  execFileSync(program, args, { cwd: source, input, encoding: 'utf8' });

// The module's line against the tool's: equal in every field, but for each byte's confidence,
// which goes through maths functions (exp, atan2) whose last bits differ between the C library of
// the WebAssembly build and the system's: those agree to 1e-9.
function assertSameScan(actual, expected, what) {
  const strip = (line) => {
    const value = JSON.parse(line);
    const confidences = [];
    for (const program of value.programs) {
      for (const byte of program.bytes) {
        confidences.push(byte.confidence);
        delete byte.confidence;
      }
    }
    return { value, confidences };
  };
  const a = strip(actual);
  const e = strip(expected);
  assert.deepStrictEqual(a.value, e.value, what);
  a.confidences.forEach((confidence, k) =>
    assert.ok(Math.abs(confidence - e.confidences[k]) < 1e-9, `${what}: confidence ${k}`));
}

// The site's ES modules, as the page's worker imports them.
const importSite = (file) => import(pathToFileURL(path.resolve(site, file)).href);

async function loadModule() {
  const { default: createTaperix } = await importSite('taperix.js');
  const module = await createTaperix();
  const table = (name) => fs.readFileSync(path.join(site, 'Daten', name));
  return { module, taperix: new module.Taperix(table('code.csv'), table('Alpha.csv'),
    table('Ascii.csv')) };
}

function readerOf(bytes) {
  return { size: bytes.length, read: (offset, length) => bytes.subarray(offset, offset + length) };
}

// Two programs: one in the machines' tones with a name in the leading bytes, one in the nominal
// tones with odd parity, written at 8 bits 11025 Hz and at 16 bits 44.1 kHz.
function makeRecordings() {
  const first = path.join(dir, 'first.txt');
  const second = path.join(dir, 'second.txt');
  fs.writeFileSync(first, 'P3\n"SUM" 1 + 2 = HLT\n');
  fs.writeFileSync(second, 'P0\n"HELLO" HLT\n2 × 3 = EXE\n');
  const files = {};
  files.hello8 = path.join(dir, 'hello8.wav');
  run(cli, ['encode', second, files.hello8]);
  const sum = path.join(dir, 'sum.wav');
  run(cli, ['encode', '--rate', '44100', '--bits', '16', '--leading-bytes',
    '00 00 12 34 56 78 9A 01', first, sum]);
  const hello = path.join(dir, 'hello16.wav');
  run(cli, ['encode', '--rate', '44100', '--bits', '16', '--nominal', '--parity', 'odd', second,
    hello]);
  // Both programs one after the other, on the right channel of a stereo file whose left channel
  // is silent, so that `auto` must choose.
  files.stereo = path.join(dir, 'two-programs.wav');
  run('sox', [sum, hello, path.join(dir, 'both.wav')]);
  run('sox', [path.join(dir, 'both.wav'), '-c', '2', files.stereo, 'remix', '0', '1']);
  return files;
}

test('the scan gives the JSON line of taperix-cli scan --json', async () => {
  const { taperix } = await loadModule();
  const files = makeRecordings();
  for (const [name, file] of Object.entries(files)) {
    for (const channel of ['auto', 'mix']) {
      const expected = run(cli, ['scan', '--json', '--channel', channel, file]);
      const shares = [];
      const { result, error } = taperix.scanWave(readerOf(fs.readFileSync(file)), file, channel,
        (share) => shares.push(share));
      assert.strictEqual(error, null, name);
      assertSameScan(result.json, expected, `${name}, channel ${channel}`);
      assert.ok(JSON.parse(result.json).programs.length >= 1, name);
      assert.strictEqual(shares.at(-1), 1, 'progress ends at 1');
      // One listing per program, each a header and one line per byte.
      const programs = JSON.parse(result.json).programs;
      assert.deepStrictEqual(result.listings.map((lines) => lines.length),
        programs.map((program) => program.bytes.length + 1));
    }
  }
  assert.strictEqual(JSON.parse(taperix.scanWave(readerOf(fs.readFileSync(files.stereo)),
    'x', 'auto', () => {}).result.json).programs.length, 2);
});

test('a WAVE file read ahead into buffers that go round scans as when read whole', async () => {
  const { module, taperix } = await loadModule();
  const { scanWaveFile, readHere } = await importSite('scan_reader.js');
  const bytes = fs.readFileSync(makeRecordings().stereo);
  // Buffers of half a block of the scan's (64 Ki frames, 256 KiB here), so that blocks lie across
  // two or three of them; the scan waits for a little more than a block.
  const bufferBytes = 128 * 1024;
  assert.ok(bytes.length > 8 * bufferBytes, `${bytes.length} bytes fill the buffers several times`);
  // A browser without byte streams reads slices instead.
  const withoutByteStream = (blob) => ({
    size: blob.size,
    slice: (start, end) => {
      const part = blob.slice(start, end);
      return {
        size: part.size,
        stream: () => ({ getReader: () => { throw new TypeError('no byte stream'); } }),
        arrayBuffer: () => part.arrayBuffer(),
      };
    },
  });
  const readings = {
    'byte stream': readHere,
    'slices': (blob, start, onFilled) => readHere(withoutByteStream(blob), start, onFilled),
  };
  for (const [reading, readAt] of Object.entries(readings)) {
    for (const channel of ['right', 'auto']) {
      const expected = taperix.scanWave(readerOf(bytes), 'two', channel, () => {}).result;
      let syncReads = 0;
      const shares = [];
      const outcome = await scanWaveFile(module, taperix, new Blob([bytes]), 'two', channel,
        (share) => shares.push(share), {
          readAt,
          bufferBytes,
          buffers: 6,
          waitBytes: 288 * 1024,
          readSync: (blob, start, end) => {
            syncReads += 1;
            return bytes.subarray(start, end);
          },
        });
      const which = `${reading}, ${channel}`;
      assert.strictEqual(outcome.error, null, which);
      assert.strictEqual(outcome.result.json, expected.json, which);
      assert.deepStrictEqual(outcome.result.listings, expected.listings, which);
      assert.strictEqual(shares.at(-1), 1, which);
      // Everything comes through the buffers, but where `auto` listens to more of the start
      // than they hold.
      if (channel === 'right') assert.strictEqual(syncReads, 0, which);
    }
  }

  // Too few buffers to hold a block ahead: the scan reads on at once instead of waiting forever.
  const starved = await scanWaveFile(module, taperix, new Blob([bytes]), 'two', 'right',
    undefined, { bufferBytes: 64 * 1024, buffers: 2, waitBytes: 288 * 1024,
      readSync: (blob, start, end) => bytes.subarray(start, end) });
  assert.strictEqual(starved.result.json,
    taperix.scanWave(readerOf(bytes), 'two', 'right', () => {}).result.json);

  // A file that can no longer be read part way: an error naming it, and the reading stopped.
  let stopped = false;
  const failing = (blob, start, onFilled) => {
    setTimeout(() => onFilled({ error: new Error('the file was changed on disk') }), 0);
    return { give: () => {}, stop: () => { stopped = true; } };
  };
  const lost = await scanWaveFile(module, taperix, new Blob([bytes]), 'two', 'right', undefined,
    { readAt: failing, readSync: (blob, start, end) => bytes.subarray(start, end) });
  assert.deepStrictEqual(lost.error, { kind: 'readFailed', file: 'two', line: 0, column: 0,
    token: '', message: 'the file was changed on disk' });
  assert.strictEqual(lost.result, null);
  assert.ok(stopped);

  const broken = await scanWaveFile(module, taperix, new Blob([bytes.subarray(0, 30)]), 'cut',
    'auto', undefined, { readSync: (blob, start, end) => bytes.subarray(start, Math.min(end, 30)) });
  assert.strictEqual(broken.error.file, 'cut');
  assert.strictEqual(broken.result, null);
});

test('frames pushed a piece at a time scan as the file read whole, and FLAC decoded in pieces as the tool reads it', async () => {
  const { module, taperix } = await loadModule();
  const bytes = fs.readFileSync(makeRecordings().stereo);
  const header = readerOf(bytes);
  const { frames, rate, channels } = JSON.parse(taperix.scanWave(header, 'two', 'right', () => {})
    .result.json).format;
  const whole = module.readWaveFrames(header, 'two', 0, frames).result;
  for (const channel of ['right', 'auto']) {
    const expected = taperix.scanWave(readerOf(bytes), 'two', channel, () => {}).result;
    // Pieces of odd sizes, pushed as the scan asks for them, as the page does.
    const scan = new module.PushedScan(taperix, { rate, channels, frames: 0, container: 'WAV',
      sampleFormat: 'PCM_16', bits: 16 }, 'two', channel);
    let at = 0;
    const push = (wanted) => {
      while (scan.buffered() < wanted && at < frames) {
        const count = Math.min(frames - at, 7919);
        scan.push(whole.map((c) => c.subarray(at, at + count)));
        at += count;
        if (at === frames) scan.end(false);
      }
    };
    push(scan.listenFrames());
    for (;;) {
      push(module.constants().blockFrames);
      if (!scan.step()) break;
    }
    const outcome = scan.finish();
    scan.delete();
    assert.strictEqual(outcome.error, null, channel);
    assert.strictEqual(outcome.result.json, expected.json, channel);
  }

  // A FLAC file through the page's own decoder, a piece at a time: the tool's programs, bytes
  // and format.
  const flac = path.join(dir, 'two.flac');
  run(process.env.TAPERIX_CONVERT, [makeRecordings().stereo, flac]);
  const flacBytes = fs.readFileSync(flac);
  // The decoders' scripts also define a variant that runs in a worker of its own, deriving it
  // from Worker, which browsers have and Node has not.
  globalThis.Worker ??= class {};
  const { scanDecoded } = await importSite('stream_scan.js');
  const format = module.probeContainer(flacBytes.subarray(0, module.constants().probeBytes));
  const shares = [];
  const outcome = await scanDecoded(module, taperix, new Blob([flacBytes]), flacBytes.length,
    format, 'FLAC', 'two.flac', 'auto', (share) => shares.push(share));
  assert.strictEqual(outcome.error, null);
  const page = JSON.parse(outcome.result.json);
  const tool = JSON.parse(run(cli, ['scan', '--json', flac]));
  assert.deepStrictEqual(page.format, tool.format);
  assert.deepStrictEqual(page.programs.map((p) => p.bytes.map((b) => [b.step, b.code, b.status, b.first_sample])),
    tool.programs.map((p) => p.bytes.map((b) => [b.step, b.code, b.status, b.first_sample])));
  assert.strictEqual(shares.at(-1), 1);

  // Bytes no decoder makes anything of: an error naming the file, not a scan.
  const garbage = await scanDecoded(module, taperix, new Blob([flacBytes.subarray(0, 4), new Uint8Array(5000)]),
    5004, format, 'FLAC', 'bad.flac', 'auto');
  assert.strictEqual(garbage.result, null);
  assert.strictEqual(garbage.error.file, 'bad.flac');
});

test('a take pushed as the capture sends it lists each program as found, and its file scans alike', async () => {
  const { module, taperix } = await loadModule();
  makeRecordings();
  const file = path.join(dir, 'both.wav');  // two programs, mono
  const tape = fs.readFileSync(file);
  const reader = readerOf(tape);
  const whole = JSON.parse(taperix.scanWave(reader, 'tape', 'auto', () => {}).result.json);
  const { frames, rate } = whole.format;
  const [samples] = module.readWaveFrames(reader, 'tape', 0, frames).result;
  const { openTake } = await importSite('take_store.js');
  const take = await openTake(rate, (count) => module.takeWaveHeader(rate, count));
  const scan = new module.PushedScan(taperix, module.takeFormat(rate), 'take', 'auto');
  const found = [];
  for (let at = 0; at < frames; at += 2048) {
    const block = samples.slice(at, at + 2048);
    take.append(block);
    scan.push([block]);
    while (scan.buffered() > 0 && scan.step()) { /* on */ }
    for (const program of scan.found()) found.push({ program, pushed: at + block.length });
  }
  scan.end(false);
  while (scan.step()) { /* the rest */ }
  const outcome = scan.finish();
  scan.delete();
  const result = JSON.parse(outcome.result.json);
  // Each program was handed on the moment its end had been read, before the take ended, as the
  // program the finished scan lists.
  assert.strictEqual(found.length, result.programs.length);
  found.forEach(({ program, pushed }, k) => {
    assert.deepStrictEqual(JSON.parse(program.json), result.programs[k]);
    assert.ok(pushed < frames && pushed > result.programs[k].end_sample, `${pushed}`);
    assert.deepStrictEqual(program.listing, outcome.result.listings[k]);
  });
  // The take's file (here in memory: Node has no private file storage) is a 16-bit WAVE file
  // of the samples, which the tool scans to the same programs and names as the take's scan.
  const stored = await take.close();
  assert.strictEqual(stored.stored, 'memory');
  assert.strictEqual(stored.frames, frames);
  const saved = path.join(dir, 'take.wav');
  fs.writeFileSync(saved, new Uint8Array(await stored.file.arrayBuffer()));
  const tool = JSON.parse(run(cli, ['scan', '--json', saved]));
  assert.deepStrictEqual(result.format, tool.format);
  assert.deepStrictEqual(result.programs.map((p) => p.bytes), tool.programs.map((p) => p.bytes));
});

test('the level meter of a take judges as the window does: silence, a lead-in and its speed, quiet, clipping', async () => {
  const { module } = await loadModule();
  const constants = module.constants();
  const rate = 44100;
  const tone = (hz, amplitude, seconds) => Float32Array.from({ length: Math.round(seconds * rate) },
    (_, k) => amplitude * Math.sin(2 * Math.PI * hz * k / rate));
  const meter = new module.LevelMeter(rate);
  const readings = (samples) => {
    const out = [];
    for (let at = 0; at < samples.length; at += 441) {
      const reading = meter.feed(samples.subarray(at, at + 441));
      if (reading) out.push(reading);
    }
    return out;
  };
  const silence = readings(new Float32Array(rate / 2));
  assert.strictEqual(silence.length, Math.round(0.5 / constants.levelReadingSeconds));
  assert.ok(silence.every((r) => r.advice === 'noSignal' && r.trouble));
  const leadIn = readings(tone(constants.machineHighHz, 0.5, 1.5));
  const heard = leadIn.find((r) => r.advice === 'leadIn');
  assert.ok(heard, 'a lead-in heard');
  assert.ok(Math.abs(heard.leadInHz - constants.machineHighHz) < 3, `${heard.leadInHz} Hz`);
  assert.ok(Math.abs(heard.speed - constants.machineHighHz / constants.nominalHighHz) < 0.002);
  assert.strictEqual(heard.trouble, false);
  const quiet = readings(tone(1000, constants.quietPeak / 2, 0.3)).at(-1);
  assert.strictEqual(quiet.advice, 'tooQuiet');
  const loud = readings(tone(1000, 1.3, 0.3)).at(-1);
  assert.deepStrictEqual([loud.advice, loud.clipping], ['clipping', true]);
  assert.ok(constants.noSignalPeak < constants.quietPeak && constants.quietPeak < constants.clipLevel);
  meter.delete();
});

test('ASCII: the scan writes each text as scan --ascii does, and encode reads the spellings', async () => {
  const { taperix } = await loadModule();
  const signs = 'P1\n"AREA" LBL1 MR00 × MR01 ÷ 2 − 1 = HLT X↔M05 x≥0 π GOTO1\n';
  const ascii = 'P1\n"AREA" LBL1 MR00 * MR01 / 2 - 1 = HLT X<>M05 X>=0 PI GOTO1\n';
  const fromSigns = taperix.encode(signs, {}).result;
  const fromAscii = taperix.encode(ascii, {});
  assert.strictEqual(fromAscii.error, null);
  assert.deepStrictEqual(fromAscii.result.wav, fromSigns.wav);

  const file = path.join(dir, 'signs.wav');
  fs.writeFileSync(file, fromSigns.wav);
  const expected = JSON.parse(run(cli, ['scan', '--ascii', '--json', file]));
  const { result } = taperix.scanWave(readerOf(fs.readFileSync(file)), file, 'auto', () => {});
  assert.deepStrictEqual(result.asciiTexts, expected.programs.map((program) => program.text));
  assert.match(result.asciiTexts[0], /^[\x00-\x7f]*X<>M05[\x00-\x7f]*$/);
});

test('the float channels of a decoded file scan as the WAVE file does', async () => {
  const { taperix } = await loadModule();
  const file = path.join(dir, 'float.wav');
  fs.writeFileSync(path.join(dir, 'f.txt'), 'P1\n"AB" 7 HLT\n');
  run(cli, ['encode', '--rate', '48000', '--bits', 'float', path.join(dir, 'f.txt'), file]);
  const bytes = fs.readFileSync(file);
  const expected = run(cli, ['scan', '--json', file]);
  // The samples as the browser's decoder would hand them over: one Float32Array a channel.
  const dataAt = bytes.indexOf('data') + 8;
  const samples = new Float32Array(bytes.buffer.slice(bytes.byteOffset + dataAt,
    bytes.byteOffset + bytes.length));
  const { result, error } = taperix.scanSamples([samples], 48000, {}, file, 'auto', () => {});
  assert.strictEqual(error, null);
  // The same programs; the format says what the caller told (nothing here), not WAV FLOAT.
  const programsOf = (line) => JSON.stringify({ ...JSON.parse(line), format: null });
  assertSameScan(programsOf(result.json), programsOf(expected), 'float channels');
});

test('the encoder writes what the calculator loads, with the encode command\'s options', async () => {
  const { taperix } = await loadModule();
  const text = 'P5\n"SINE" LBL0\nMR00 + 1 5 = Min00 sin × 1 0 0 = HLT\nGOTO0\n';
  const textFile = path.join(dir, 'sine.txt');
  fs.writeFileSync(textFile, text);
  const codes = run(cli, ['encode', '--codes', textFile]).trim().split(/\s+/)
    .map((hex) => parseInt(hex, 16));
  for (const options of [{}, { rate: 44100, bits: '16', nominal: true }, { rate: 22050, bits: '24',
    parity: 'odd', level: 60 }, { rate: 8000, bits: 'float', leadIn: 1 }]) {
    const { result, error } = taperix.encode(text, options);
    assert.strictEqual(error, null, JSON.stringify(options));
    const file = path.join(dir, 'encoded.wav');
    fs.writeFileSync(file, result.wav);
    const scanned = JSON.parse(run(cli, ['scan', '--json', file]));
    assert.strictEqual(scanned.format.rate, options.rate ?? 11025);
    assert.strictEqual(scanned.programs.length, 1, JSON.stringify(options));
    const program = scanned.programs[0];
    assert.deepStrictEqual(program.bytes.map((byte) => byte.code), codes);
    assert.strictEqual(program.parity, options.parity ?? 'even');
  }
  const bad = taperix.encode('P1\n1 + 2\n"AB" @@ HLT\n', {});
  assert.strictEqual(bad.result, null);
  assert.deepStrictEqual({ ...bad.error, message: undefined }, { kind: 'unknownToken', file: '',
    line: 3, column: 6, token: '@@', message: undefined });
  assert.match(bad.error.message, /^unknown token .*@@/);
  // Not in the text: no place, and the encoder's own words.
  const empty = taperix.encode('\n', {}).error;
  assert.deepStrictEqual([empty.kind, empty.line, empty.column], ['emptyText', 0, 0]);
  // Figures out of the encode command's ranges, in its words; a field's text reads as a number.
  const level = taperix.encode(text, { level: 500 }).error;
  assert.deepStrictEqual([level.kind, level.token, level.message],
    ['badLevel', '500', "expects a number from 1 to 127, not '500'"]);
  assert.strictEqual(taperix.encode(text, { leadIn: '0.5', level: '90' }).error, null);
});

test('what is not a readable recording gives an error naming the file and what is wrong', async () => {
  const { module, taperix } = await loadModule();
  const mono = fs.readFileSync(path.join(source, 'wav', 'hello.wav'));
  const cases = [
    ['empty.wav', new Uint8Array(0), 'auto', 'empty', /^is empty$/],
    ['notes.txt', new TextEncoder().encode('not a recording'), 'auto', 'notAudio',
      /^is not an audio file/],
    ['hello.wav', mono, '2', 'noSuchChannel', /has no channel/],
  ];
  for (const [name, bytes, channel, kind, message] of cases) {
    const { result, error } = taperix.scanWave(readerOf(bytes), name, channel, () => {});
    assert.strictEqual(result, null);
    assert.deepStrictEqual([error.kind, error.file, error.line], [kind, name, 0]);
    assert.match(error.message, message);
  }
  assert.strictEqual(module.looksLikeWave(mono.subarray(0, 12)), true);
  assert.strictEqual(module.looksLikeWave(new TextEncoder().encode('OggS and more text')), false);
  // A stretch of a file that is no recording: an error, not an exception.
  const frames = module.readWaveFrames(readerOf(new TextEncoder().encode('text')), 'notes.txt', 0, 10);
  assert.deepStrictEqual([frames.result, frames.error.kind, frames.error.file],
    [null, 'notAudio', 'notes.txt']);
});

test('the constants the page takes from the module fit what the scan finds', async () => {
  const { module, taperix } = await loadModule();
  const constants = module.constants();
  // Each byte spans its frame's bits, at 300 baud over the program's speed.
  const file = path.join(dir, 'constants.wav');
  fs.writeFileSync(path.join(dir, 'c.txt'), 'P1\n"AB" 7 HLT\n');
  run(cli, ['encode', '--rate', '44100', '--nominal', path.join(dir, 'c.txt'), file]);
  const scan = JSON.parse(taperix.scanWave(readerOf(fs.readFileSync(file)), file, 'auto',
    () => {}).result.json);
  const program = scan.programs[0];
  const byte = program.bytes[3];
  const bits = (byte.last_sample + 1 - byte.first_sample) / (44100 / 300 / program.speed);
  assert.ok(Math.abs(bits - constants.bitsPerFrame) < 0.5, `${bits} bits`);
  // The browser decodes at the file's rate where it may be a recording's, else at another.
  for (const rate of [constants.minSampleRate, 44100, constants.maxSampleRate]) {
    assert.strictEqual(module.decodingRate({ rate }), rate);
  }
  for (const format of [null, { rate: constants.minSampleRate - 1 },
    { rate: constants.maxSampleRate + 1 }]) {
    const rate = module.decodingRate(format);
    assert.ok(rate >= constants.minSampleRate && rate <= constants.maxSampleRate, `${rate}`);
  }
});
