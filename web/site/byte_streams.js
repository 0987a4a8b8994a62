// Where a recording's bytes come from, for the workers: a File the user chose or dropped, or a
// URL (?recording=). A source is {file} or {url}. Each is read as a stream, front to back, and
// never held whole; the few reads out of order (the waveform's stretches of a WAVE file) are
// slices of the file or ranges of the URL.

// The error a URL that cannot be read gives, as fetch() leaves it to the caller.
function httpError(response) {
  return new Error(`HTTP ${response.status}`);
}

// The first `count` bytes and the size of source (the size null where a server does not say).
export async function headOf(source, count) {
  if (source.file) {
    const bytes = new Uint8Array(await source.file.slice(0, count).arrayBuffer());
    return { head: bytes, size: source.file.size };
  }
  const response = await fetch(source.url, { headers: { Range: `bytes=0-${count - 1}` } });
  if (!response.ok) throw httpError(response);
  let size = null;
  const range = response.headers.get('Content-Range');
  if (response.status === 206 && range && /\/\d+$/.test(range)) {
    size = Number(range.slice(range.lastIndexOf('/') + 1));
  } else if (response.status === 200 && response.headers.get('Content-Length') !== null &&
             !response.headers.get('Content-Encoding')) {
    size = Number(response.headers.get('Content-Length'));
  }
  // A server that sends the whole file for a range: only its start is taken.
  const reader = response.body.getReader();
  const head = new Uint8Array(count);
  let length = 0;
  while (length < count) {
    const { value, done } = await reader.read();
    if (done) break;
    const taken = Math.min(value.length, count - length);
    head.set(value.subarray(0, taken), length);
    length += taken;
  }
  reader.cancel().catch(() => {});
  return { head: head.subarray(0, length), size };
}

// A ReadableStream of source's bytes from start on.
export async function streamOf(source, start = 0) {
  if (source.file) return source.file.slice(start).stream();
  const response = await fetch(source.url, start > 0
    ? { headers: { Range: `bytes=${start}-` } } : {});
  if (!response.ok) throw httpError(response);
  if (start === 0 || response.status === 206) return response.body;
  // The whole file came for a range: what lies before start is passed over.
  let skip = start;
  return response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      if (skip >= chunk.length) {
        skip -= chunk.length;
        return;
      }
      controller.enqueue(skip > 0 ? chunk.subarray(skip) : chunk);
      skip = 0;
    },
  }));
}

// Bytes start to end of source at once, for a worker that must have them before it goes on:
// a slice of the file, or the range of the URL (a synchronous request, which workers may make).
export function readSync(source, start, end) {
  if (source.file) {
    return new Uint8Array(new FileReaderSync().readAsArrayBuffer(source.file.slice(start, end)));
  }
  if (end <= start) return new Uint8Array(0);
  const request = new XMLHttpRequest();
  request.open('GET', source.url, false);
  request.responseType = 'arraybuffer';
  request.setRequestHeader('Range', `bytes=${start}-${end - 1}`);
  request.send();
  if (request.status !== 206 && request.status !== 200) {
    throw new Error(`HTTP ${request.status}`);
  }
  const bytes = new Uint8Array(request.response);
  // A server that ignores ranges sends the whole file.
  return request.status === 200 ? bytes.slice(start, end) : bytes;
}

// The module's reader interface ({size, read(offset, length)}) over source, reading each slice
// as it is asked for; a URL's in pieces of at least PIECE bytes, the last kept, so that the
// small reads of a WAVE header and of neighbouring stretches make one request.
const PIECE = 1 << 20;
export function readerOf(source, size) {
  let kept = null;  // {start, bytes}
  return {
    size,
    read(offset, length) {
      const end = Math.min(size, offset + length);
      if (source.file) return readSync(source, offset, end);
      if (!kept || offset < kept.start || end > kept.start + kept.bytes.length) {
        kept = { start: offset, bytes: readSync(source, offset, Math.min(size, Math.max(end, offset + PIECE))) };
      }
      return kept.bytes.subarray(offset - kept.start, end - kept.start);
    },
  };
}
