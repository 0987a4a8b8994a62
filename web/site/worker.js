// The page's scan worker (a module worker): holds the WebAssembly module and the recording that
// is open, and does all the decoding, so that the page stays responsive. It answers the requests
// of protocol.js.
import createTaperix from './taperix.js';
import { RequestError, errorOf, messageOf, notices, reading, resultOf, serve } from './protocol.js';
import { headOf, readerOf } from './byte_streams.js';
import { codecOf } from './decoders.js';
import { scanWaveFile } from './scan_reader.js';
import { DecodedStretches, scanDecoded } from './stream_scan.js';
import { openTake } from './take_store.js';

let taperix = null;
let wasm = null;
// The open recording: {kind: 'wave', reader} (WAVE or AIFF, read in slices), {kind: 'decoded',
// stretches} (compressed, decoded again for each stretch) or {kind: 'samples', channels} (what
// the browser decoded whole).
let recording = null;

function readingWorker() {
  return new Worker(new URL('./read_worker.js', import.meta.url), { type: 'module' });
}

// The file read on from start in read_worker.js, with the interface of readHere (scan_reader.js):
// one worker for each scan, stopped with it.
function readInWorker(origin, start, onFilled) {
  const worker = readingWorker();
  worker.onmessage = ({ data }) =>
    onFilled(data.type === 'readFailed' ? { error: new Error(data.error) } : data);
  worker.postMessage(reading.readFrom(origin, start));
  return {
    give: (buffer) => worker.postMessage(reading.fill(buffer), [buffer]),
    stop: () => worker.terminate(),
  };
}

// A compressed recording decoded in read_worker.js, with the interface of decodeHere
// (stream_scan.js): one worker for each scan, stopped with it.
function decodeInWorker(origin, codec, onDecoded) {
  const worker = readingWorker();
  worker.onmessage = ({ data }) => {
    if (data.type === 'readFailed') onDecoded({ error: new Error(data.error) });
    else if (data.type === 'decodeEnded') onDecoded({ end: { frames: data.frames, errors: data.errors } });
    else onDecoded(data);
  };
  worker.postMessage(reading.decodeFrom(origin, codec));
  return {
    more: (count = 1) => worker.postMessage(reading.more(count)),
    stop: () => worker.terminate(),
  };
}

// Progress of request id at most a hundred times a scan.
function progressReporter(id) {
  let last = -1;
  return (share) => {
    const percent = Math.floor(share * 100);
    if (percent !== last) {
      last = percent;
      postMessage(notices.progress(id, share));
    }
  };
}

async function start() {
  try {
    wasm = await createTaperix();
    // optional: a missing table gives null instead of failing (the ASCII spellings only add).
    const table = async (name, optional = false) => {
      const response = await fetch(`Daten/${name}`);
      if (optional && response.status === 404) return null;
      if (!response.ok) throw new Error(`Daten/${name}: ${response.status}`);
      return new Uint8Array(await response.arrayBuffer());
    };
    taperix = new wasm.Taperix(await table('code.csv'), await table('Alpha.csv'),
      await table('Ascii.csv', true));
    postMessage(notices.ready(wasm.constants()));
  } catch (error) {
    postMessage(notices.fatal(errorOf('moduleFailed', '', messageOf(error))));
  }
}

// A take recorded from the sound input (record): written to its store and scanned as its blocks
// come through port, each program found and each level reading told to the page at once.
// Resolves to the record request's result once the take has ended.
async function recordTake(port, rate, name, id) {
  const take = await openTake(rate, (frames) => wasm.takeWaveHeader(rate, frames));
  const scan = new wasm.PushedScan(taperix, wasm.takeFormat(rate), name, 'auto');
  const meter = new wasm.LevelMeter(rate);
  let scanning = true;
  let shownBytes = 0;  // of the program being read, as last told
  const tellFound = () => {
    for (const program of scan.found()) postMessage(notices.found(id, program, take.frames));
    const soFar = scan.soFar();
    const bytes = soFar ? soFar.bytes : 0;
    if (bytes !== shownBytes) postMessage(notices.reading(id, soFar));
    shownBytes = bytes;
  };
  try {
    await new Promise((resolve) => {
      port.onmessage = ({ data }) => {
        if (data.type === 'end') {
          resolve();
          return;
        }
        const { samples } = data;
        take.append(samples);
        const reading = meter.feed(samples);
        if (reading) postMessage(notices.level(id, reading, take.frames));
        if (!scanning) return;
        scan.push([samples]);
        // Each step reads what has been pushed; none is taken while nothing waits, since a
        // step that finds nothing would end the scan.
        while (scan.buffered() > 0 && scan.step()) { /* scanned on */ }
        tellFound();
        // A step that stopped with samples waiting failed: the take goes on being written, and
        // the error is the answer at its end.
        if (scan.buffered() > 0) scanning = false;
      };
    });
    port.close();
    scan.end(false);
    while (scanning && scan.step()) { /* the rest */ }
    const outcome = scan.finish();
    const stored = await take.close();
    recording = { kind: 'wave', reader: readerOf({ file: stored.file }, stored.file.size), name };
    return { scan: resultOf(outcome), take: stored };
  } finally {
    scan.delete();
    meter.delete();
  }
}

const handlers = {
  async record({ port, rate, name }, id) {
    if (recording && recording.stretches) recording.stretches.stop();
    recording = null;
    return { result: await recordTake(port, rate, name, id) };
  },

  async open({ file, name, channel, url }, id) {
    if (recording && recording.stretches) recording.stretches.stop();
    recording = null;
    const source = url ? { url: new URL(url, self.location.href).href } : { file };
    const probeBytes = wasm.constants().probeBytes;
    let head;
    let size;
    try {
      ({ head, size } = await headOf(source, probeBytes));
    } catch (error) {
      throw new RequestError(errorOf(url ? 'fetchFailed' : 'readFailed', name, messageOf(error)));
    }
    // The origin the reading worker reads: the File, or the URL with its size.
    const origin = url ? { url: source.url, size: size ?? Infinity } : file;
    if (head.length > 0 && !wasm.readsItself(head)) {
      const format = wasm.probeContainer(head);
      const codec = codecOf(format);
      if (!codec) return { result: { decode: { format, rate: wasm.decodingRate(format) } } };
      const outcome = await scanDecoded(wasm, taperix, origin, size, format, codec, name, channel,
        progressReporter(id), { decodeAt: decodeInWorker });
      recording = { kind: 'decoded', stretches: new DecodedStretches(origin, codec, format.channels), name };
      return { result: { scan: resultOf(outcome), streamed: true } };
    }
    if (size === null) {
      throw new RequestError(errorOf('fetchFailed', name, 'the server does not tell its length'));
    }
    // A WAVE or AIFF file, or an empty one, which the module names as such.
    recording = { kind: 'wave', reader: readerOf(source, size), name };
    return { result: { scan: resultOf(await scanWaveFile(wasm, taperix, origin, name, channel,
      progressReporter(id), { readAt: readInWorker })), streamed: true } };
  },

  samples({ channels, rate, format, name, channel }, id) {
    recording = { kind: 'samples', channels, name };
    return { result: { scan: resultOf(taperix.scanSamples(channels, rate, format || {}, name,
      channel, progressReporter(id))) } };
  },

  async frames({ first, count }) {
    let channels = [];
    if (recording && recording.kind === 'decoded') {
      try {
        channels = await recording.stretches.frames(first, count);
      } catch (error) {
        throw new RequestError(errorOf('readFailed', recording.name, messageOf(error)));
      }
    } else if (recording && recording.kind === 'wave') {
      let outcome;
      try {
        outcome = wasm.readWaveFrames(recording.reader, recording.name, first, count);
      } catch (error) {
        // The browser could not read the file (taken away, or changed on disk).
        throw new RequestError(errorOf('readFailed', recording.name, messageOf(error)));
      }
      channels = resultOf(outcome);
    } else if (recording) {
      channels = recording.channels.map((channel) => channel.slice(first, first + count));
    }
    return { result: { channels }, transfer: channels.map((channel) => channel.buffer) };
  },

  encode({ text, options }) {
    const result = resultOf(taperix.encode(text, options));
    return { result, transfer: [result.wav.buffer] };
  },

  ascii({ text }) {
    return { result: resultOf(taperix.asciiText(text)) };
  },
};

serve(handlers, start());
