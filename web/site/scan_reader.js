// How the page's worker feeds a WAVE file to the module's scan: the browser reads a File through
// its own process, and each read costs a round trip there. The scan reads 16 MiB at a time,
// fetched ahead (by the worker of read_worker.js) while the module works on the stretch before,
// so that reading and scanning overlap; the recording is never held whole. Loaded by worker.js,
// and by the Node tests.
'use strict';

const SCAN_READ_BYTES = 16 * 1024 * 1024;
// Once the scan has read to within this of the end of what was fetched, it waits for the next
// stretch: more than one block of the scan's (a quarter of a million samples) in any format.
const SCAN_WAIT_BYTES = 4 * 1024 * 1024;

// The module's reader interface ({size, read(offset, length)}) over blob for a scan, which reads
// its file from start to end: slices are served from the stretch fetched last, joined to the
// next one once it has come. ahead(), awaited between the scan's steps, starts fetching the next
// stretch and waits for it when the scan is about to need it. A slice outside both (the channel
// choice reads the start once more) is read at once with readSync(blob, start, end), which gives
// a Uint8Array (FileReaderSync in a worker). fetchAhead(blob, start, end) resolves to the bytes of
// a stretch read ahead; by default the blob is read here.
function scanReaderOf(blob, { readSync, stretchBytes = SCAN_READ_BYTES,
  waitBytes = SCAN_WAIT_BYTES,
  fetchAhead = async (file, start, end) => new Uint8Array(await file.slice(start, end).arrayBuffer()),
} = {}) {
  let stretch = new Uint8Array(0);
  let stretchStart = 0;
  let readTo = 0;
  let next = null;  // {start, bytes (null until it has come), arrived: Promise}
  const stretchEnd = () => stretchStart + stretch.length;
  const fetchFrom = (start) => {
    const entry = { start, bytes: null };
    entry.arrived = fetchAhead(blob, start, Math.min(blob.size, start + stretchBytes))
      .then((bytes) => { entry.bytes = bytes; });
    return entry;
  };
  return {
    size: blob.size,
    read(offset, length) {
      const end = Math.min(offset + length, blob.size);
      if (end <= offset) return new Uint8Array(0);
      readTo = end;
      if (offset >= stretchStart && end <= stretchEnd()) {
        return stretch.subarray(offset - stretchStart, end - stretchStart);
      }
      const joinable = next && next.bytes && next.start === stretchEnd() &&
        offset >= stretchStart && offset <= stretchEnd() && end <= next.start + next.bytes.length;
      if (joinable) {
        const tail = stretch.subarray(offset - stretchStart);
        const joined = new Uint8Array(tail.length + next.bytes.length);
        joined.set(tail);
        joined.set(next.bytes, tail.length);
        stretch = joined;
        next = null;
      } else {
        stretch = readSync(blob, offset, Math.max(end, Math.min(offset + stretchBytes, blob.size)));
        next = null;
      }
      stretchStart = offset;
      return stretch.subarray(0, end - offset);
    },
    async ahead() {
      if (stretchEnd() < blob.size && (!next || next.start !== stretchEnd())) {
        next = fetchFrom(stretchEnd());
      }
      if (next && !next.bytes && stretchEnd() - readTo < waitBytes) await next.arrived;
    },
  };
}

// Back to the event loop for a moment, so that what the browser has read meanwhile is taken in
// (a message, unlike a timer, is not held back by the timers' minimum delay).
function yieldToEvents() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// Scans the WAVE file in blob with the module (wasm) and its tables (taperix) a block at a time,
// reading ahead between the blocks; resolves to the scan's result as Taperix.scanWave gives it.
// onProgress(0..1) after each block.
async function scanWaveFile(wasm, taperix, blob, name, channel, onProgress = () => {},
  readerOptions = {}) {
  const reader = scanReaderOf(blob, {
    readSync: (file, start, end) =>
      new Uint8Array(new FileReaderSync().readAsArrayBuffer(file.slice(start, end))),
    ...readerOptions,
  });
  const scan = new wasm.WaveScan(taperix, reader, name, channel);
  try {
    while (scan.step()) {
      onProgress(scan.progress());
      await reader.ahead();
      await yieldToEvents();
    }
    const result = scan.finish();
    if (result.error === null) onProgress(1);
    return result;
  } finally {
    scan.delete();
  }
}

if (typeof module !== 'undefined') module.exports = { scanReaderOf, scanWaveFile };
