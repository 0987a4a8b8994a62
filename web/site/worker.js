// The page's scan worker (a module worker): holds the WebAssembly module and the recording that
// is open, and does all the decoding, so that the page stays responsive. It answers the requests
// of protocol.js.
import createTaperix from './taperix.js';
import { RequestError, errorOf, messageOf, notices, reading, resultOf, serve } from './protocol.js';
import { scanWaveFile } from './scan_reader.js';

let taperix = null;
let wasm = null;
// The open recording: a File read in slices (WAVE) or the decoded channels.
let recording = null;

// The interface the module reads a WAVE file through: slices, synchronously, each read fetching
// what it asks (the waveform's reads jump about the recording).
function readerOf(blob) {
  const files = new FileReaderSync();
  return {
    size: blob.size,
    read: (offset, length) =>
      new Uint8Array(files.readAsArrayBuffer(blob.slice(offset, offset + length))),
  };
}

// The file read on from start in read_worker.js, with the interface of readHere (scan_reader.js):
// one worker for each scan, stopped with it.
function readInWorker(file, start, onFilled) {
  const worker = new Worker(new URL('./read_worker.js', import.meta.url), { type: 'module' });
  worker.onmessage = ({ data }) =>
    onFilled(data.type === 'readFailed' ? { error: new Error(data.error) } : data);
  worker.postMessage(reading.readFrom(file, start));
  return {
    give: (buffer) => worker.postMessage(reading.fill(buffer), [buffer]),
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

const handlers = {
  async open({ file, name, channel }, id) {
    recording = null;
    let head;
    try {
      head = readerOf(file).read(0, wasm.constants().probeBytes);
    } catch (error) {
      throw new RequestError(errorOf('readFailed', name, messageOf(error)));
    }
    if (file.size > 0 && !wasm.looksLikeWave(head)) {
      const format = wasm.probeContainer(head);
      return { result: { decode: { format, rate: wasm.decodingRate(format) } } };
    }
    // A WAVE file, or an empty one, which the module names as such.
    recording = { kind: 'wave', reader: readerOf(file), name };
    return { result: { scan: resultOf(await scanWaveFile(wasm, taperix, file, name, channel,
      progressReporter(id), { readAt: readInWorker })) } };
  },

  samples({ channels, rate, format, name, channel }, id) {
    recording = { kind: 'samples', channels, name };
    return { result: { scan: resultOf(taperix.scanSamples(channels, rate, format || {}, name,
      channel, progressReporter(id))) } };
  },

  frames({ first, count }) {
    let channels = [];
    if (recording && recording.kind === 'wave') {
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
