// The page's worker: holds the WebAssembly module and the recording that is open, and does all
// the decoding, so that the page stays responsive. Messages in (from app.js):
//   {type: 'open', file, name, channel}   a File or Blob: a WAVE file is scanned here, read in
//                                         slices; for anything else the page is asked to decode
//                                         it ({type: 'decode', format})
//   {type: 'samples', channels, rate, format, name, channel}  what the browser decoded
//   {type: 'frames', id, first, count}    a stretch of the open recording, every channel
//   {type: 'encode', id, text, options}   program text to a WAVE file
// Messages out: ready, fatal, progress, decode, result, failed, frames, encoded.
'use strict';

importScripts('taperix.js', 'scan_reader.js');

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
  const worker = new Worker('read_worker.js');
  worker.onmessage = ({ data }) => {
    onFilled(data.error !== undefined ? { error: new Error(data.error) } : data);
  };
  worker.postMessage({ file, start });
  return {
    give: (buffer) => worker.postMessage({ buffer }, [buffer]),
    stop: () => worker.terminate(),
  };
}

// Progress at most a hundred times a scan.
function progressReporter() {
  let last = -1;
  return (share) => {
    const percent = Math.floor(share * 100);
    if (percent !== last) {
      last = percent;
      postMessage({ type: 'progress', share });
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
    postMessage({ type: 'ready' });
  } catch (error) {
    postMessage({ type: 'fatal', message: String(error && error.message || error) });
  }
}

function post(result, name) {
  if (result.error !== null) {
    postMessage({ type: 'failed', name, message: result.error });
  } else {
    postMessage({ type: 'result', name, json: result.json, listings: result.listings,
      asciiTexts: result.asciiTexts });
  }
}

async function open({ file, name, channel }) {
  if (file.size === 0) {
    recording = null;
    postMessage({ type: 'failed', name, reason: 'empty', message: `${name}: is empty` });
    return;
  }
  const reader = readerOf(file);
  const head = reader.read(0, 64 * 1024);
  if (wasm.looksLikeWave(head)) {
    recording = { kind: 'wave', reader, name };
    post(await scanWaveFile(wasm, taperix, file, name, channel, progressReporter(),
      { readAt: readInWorker }), name);
  } else {
    recording = null;
    postMessage({ type: 'decode', name, format: wasm.probeContainer(head) });
  }
}

function samples({ channels, rate, format, name, channel }) {
  recording = { kind: 'samples', channels, name };
  post(taperix.scanSamples(channels, rate, format || {}, name, channel, progressReporter()), name);
}

function frames({ id, first, count }) {
  let channels = [];
  if (recording && recording.kind === 'wave') {
    channels = wasm.readWaveFrames(recording.reader, recording.name, first, count);
  } else if (recording) {
    channels = recording.channels.map((channel) => channel.slice(first, first + count));
  }
  postMessage({ type: 'frames', id, first, channels }, channels.map((channel) => channel.buffer));
}

function encode({ id, text, options }) {
  const result = taperix.encode(text, options);
  postMessage({ type: 'encoded', id, ...result }, result.wav ? [result.wav.buffer] : []);
}

const handlers = { open, samples, frames, encode };
const started = start();
onmessage = async (event) => {
  await started;
  try {
    await handlers[event.data.type](event.data);
  } catch (error) {
    postMessage({ type: 'failed', name: event.data.name, message: String(error && error.message || error) });
  }
};
