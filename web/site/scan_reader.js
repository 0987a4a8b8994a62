// How the page's worker feeds a WAVE file to the module's scan. The file is read front to back
// through its byte stream into a few buffers that go round: filled (in read_worker.js, beside the
// scan), scanned, given back to be filled again. No memory is taken for each stretch of the file,
// and the recording is never held whole. Imported by worker.js and read_worker.js, and by the
// Node tests.
import { readSync, streamOf } from './byte_streams.js';
import { errorOf, messageOf } from './protocol.js';

// Each buffer holds this many of the scan's blocks (the module's blockBytes: the most a block
// reads in any format), and before each of its steps the scan waits until as many lie ready past
// what it has read.
const BLOCKS_A_BUFFER = 2;
const BLOCKS_AHEAD = 2;
const SCAN_BUFFERS = 4;
// The scan goes back to the event loop (for what has been read meanwhile, progress and the
// page's messages) after this many milliseconds of work, not after every step.
const SCAN_SLICE_MS = 15;

// Fills the buffers nextBuffer() resolves to with the bytes of origin (a Blob, or {url, size}
// for a recording opened by URL) from start on, each up to its end (the last one to the end of
// the recording), and hands each on as deliver({start, buffer, length}). Ends at the end, or when
// nextBuffer() resolves to null. Reads through the byte stream into the buffers themselves where
// the browser offers that; else a Blob a slice at a time, and a URL's stream by copying.
export async function fillFromBlob(origin, start, nextBuffer, deliver) {
  let stream = null;
  let byob = null;
  let chunks = null;
  if (origin.url !== undefined) {
    stream = await streamOf({ url: origin.url }, start);
  } else {
    try {
      stream = origin.slice(start).stream();
    } catch {
      stream = null;
    }
  }
  if (stream) {
    try {
      byob = stream.getReader({ mode: 'byob' });
    } catch {
      if (origin.url !== undefined) chunks = stream.getReader();
    }
  }
  let left = null;  // what the last chunk of a plain stream had beyond the buffer it filled
  let position = start;
  while (position < origin.size) {
    let buffer = await nextBuffer();
    if (!buffer) break;
    let length = 0;
    let ended = false;
    if (byob) {
      // Each read hands the buffer over and back; what comes back is the same memory.
      while (length < buffer.byteLength && !ended) {
        const { value, done } = await byob.read(new Uint8Array(buffer, length));
        if (value) {
          buffer = value.buffer;
          length += value.byteLength;
        }
        ended = done;
      }
    } else if (chunks) {
      const into = new Uint8Array(buffer);
      while (length < buffer.byteLength && !ended) {
        if (!left || left.length === 0) {
          const { value, done } = await chunks.read();
          ended = done;
          left = value || null;
          if (!left) continue;
        }
        const taken = Math.min(left.length, buffer.byteLength - length);
        into.set(left.subarray(0, taken), length);
        left = left.subarray(taken);
        length += taken;
      }
    } else {
      const end = Math.min(origin.size, position + buffer.byteLength);
      const bytes = new Uint8Array(await origin.slice(position, end).arrayBuffer());
      new Uint8Array(buffer).set(bytes);
      length = bytes.length;
      ended = length === 0;
    }
    if (length > 0) deliver({ start: position, buffer, length });
    position += length;
    if (ended) break;
  }
  if (byob) byob.cancel().catch(() => {});
  if (chunks) chunks.cancel().catch(() => {});
}

// Reading blob from start here, on this thread: a stand-in for read_worker.js where there is no
// worker to read (the Node tests). onFilled({start, buffer, length}) as the buffers fill; give()
// hands a buffer over to be filled; stop() ends the reading.
export function readHere(blob, start, onFilled) {
  const waiting = [];
  let wake = null;
  let stopped = false;
  fillFromBlob(blob, start, () => new Promise((resolve) => {
    if (stopped) resolve(null);
    else if (waiting.length > 0) resolve(waiting.shift());
    else wake = resolve;
  }), onFilled).catch((error) => onFilled({ error }));
  return {
    give(buffer) {
      if (wake) {
        const resolve = wake;
        wake = null;
        resolve(buffer);
      } else {
        waiting.push(buffer);
      }
    },
    stop() {
      stopped = true;
      if (wake) wake(null);
    },
  };
}

// The module's reader interface ({size, read(offset, length)}) over blob for a scan, which reads
// its file from start to end. ahead(wanted), awaited before the scan and between its steps, has
// the file read on from where the scan is (readAt(blob, start, onFilled), readHere by default)
// and waits until wanted bytes (waitBytes: the next blocks) lie ready, or every buffer is full. A
// slice outside what has come is read at once, waitBytes of it at least, with
// readSync(blob, start, end), which gives a Uint8Array (FileReaderSync in a worker). stop() when
// the scan is done. blockBytes: the module's; bufferBytes and waitBytes follow from it.
export function scanReaderOf(blob, { readSync, readAt = readHere, blockBytes,
  bufferBytes = BLOCKS_A_BUFFER * blockBytes, buffers = SCAN_BUFFERS,
  waitBytes = BLOCKS_AHEAD * blockBytes } = {}) {
  const chunks = [];  // filled buffers in the order of the file: {start, end, bytes}
  let reading = null;
  let arrivedTo = 0;  // where the bytes that have come end
  let ended = false;  // the reading has come to the end of the file, or failed
  let failure = null;
  let lastRead = 0;
  let readTo = 0;
  let loose = null;  // what readSync read last: {start, end, bytes}
  let wakeScan = null;  // resolves the scan's wait in ahead() when a buffer comes

  const onFilled = ({ start, buffer, length, error }) => {
    if (error !== undefined) {
      failure = error;
      ended = true;
    } else {
      chunks.push({ start, end: start + length, bytes: new Uint8Array(buffer, 0, length) });
      arrivedTo = start + length;
      if (arrivedTo >= blob.size || length < buffer.byteLength) ended = true;
    }
    if (wakeScan) wakeScan();
  };
  // Buffers the scan has read past go back to be filled again: between its steps, not while it
  // reads (the channel choice reads the start of the file twice).
  const giveBack = () => {
    while (chunks.length > 0 && chunks[0].end <= lastRead && reading) {
      reading.give(chunks.shift().bytes.buffer);
    }
  };
  const chunkAt = (offset) => chunks.find((chunk) => offset >= chunk.start && offset < chunk.end);

  return {
    size: blob.size,
    read(offset, length) {
      const end = Math.min(offset + length, blob.size);
      if (end <= offset) return new Uint8Array(0);
      lastRead = offset;
      readTo = end;
      const first = chunkAt(offset);
      if (!first || end > arrivedTo) {
        // Outside the buffers (the channel choice listening past them, a scan that has outrun
        // them): read at once, and a block's worth at least, so that the small reads that
        // follow come from it.
        if (!loose || offset < loose.start || end > loose.end) {
          const bytes = readSync(blob, offset, Math.min(blob.size, Math.max(end, offset + waitBytes)));
          loose = { start: offset, end: offset + bytes.length, bytes };
          if (end > loose.end) return bytes;
        }
        return loose.bytes.subarray(offset - loose.start, end - loose.start);
      }
      if (end <= first.end) return first.bytes.subarray(offset - first.start, end - first.start);
      // A block across two buffers: joined in a copy of its own.
      const joined = new Uint8Array(end - offset);
      for (let at = offset; at < end;) {
        const chunk = chunkAt(at);
        const piece = chunk.bytes.subarray(at - chunk.start, Math.min(end, chunk.end) - chunk.start);
        joined.set(piece, at - offset);
        at += piece.length;
      }
      return joined;
    },
    async ahead(wanted = waitBytes) {
      if (!reading) {
        if (readTo >= blob.size) return;
        arrivedTo = readTo;
        reading = readAt(blob, readTo, onFilled);
        for (let k = 0; k < buffers; ++k) reading.give(new ArrayBuffer(bufferBytes));
      }
      giveBack();
      // With every buffer here and none read past, nothing more can come: the scan reads on
      // with readSync.
      while (!ended && arrivedTo - readTo < wanted && chunks.length < buffers) {
        await new Promise((resolve) => { wakeScan = resolve; });
        wakeScan = null;
      }
      if (failure !== null) throw failure;
    },
    stop() {
      if (reading) reading.stop();
    },
  };
}

// Back to the event loop for a moment, so that what the browser has read meanwhile is taken in
// (a message, unlike a timer, is not held back by the timers' minimum delay).
export function yieldToEvents() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// Scans the WAVE (or AIFF) file in origin (a Blob, or {url, size}) with the module (wasm) and its
// tables (taperix) a block at a time, reading ahead between the blocks; resolves to the scan's
// outcome as Taperix.scanWave gives it, also when the file cannot be read on (an error of kind
// readFailed naming the file). onProgress(0..1) now and then.
export async function scanWaveFile(wasm, taperix, origin, name, channel, onProgress = () => {},
  readerOptions = {}) {
  const reader = scanReaderOf(origin, {
    readSync: (from, start, end) =>
      readSync(from.url !== undefined ? { url: from.url } : { file: from }, start, end),
    blockBytes: wasm.constants().blockBytes,
    ...readerOptions,
  });
  let scan = null;
  try {
    // The header and what the channel choice listens to come from the buffers, filled first.
    await reader.ahead(Infinity);
    scan = new wasm.WaveScan(taperix, reader, name, channel);
    let sliceStart = performance.now();
    while (scan.step()) {
      await reader.ahead();
      if (performance.now() - sliceStart >= SCAN_SLICE_MS) {
        onProgress(scan.progress());
        await yieldToEvents();
        sliceStart = performance.now();
      }
    }
    const outcome = scan.finish();
    if (outcome.error === null) onProgress(1);
    return outcome;
  } catch (error) {
    // The file could not be read on (taken away, or changed on disk): an error, as the module
    // gives for a file it cannot read.
    return { result: null, error: errorOf('readFailed', name, messageOf(error)) };
  } finally {
    reader.stop();
    if (scan) scan.delete();
  }
}
