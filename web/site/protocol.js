// Every message between the page and its workers, and the rules they follow.
//
// The page and the scan worker (worker.js): the page sends requests, each with an id of its own;
// the worker answers each exactly once, by that id, with a result or an error:
//   open(file, name, channel, url)   a File or Blob, or (file null) the URL of a recording. A
//                               WAVE or AIFF file, and a compressed one a decoder of decoders.js
//                               reads (FLAC, MP3, Ogg Vorbis, Ogg Opus), is scanned in the worker
//                               as it is read: the result is {scan, streamed} (streamed: it was
//                               decoded a piece at a time). Anything else is for the browser to
//                               decode whole: the result is {decode: {format, rate}} (format:
//                               what the header told, or null; rate: the rate to decode at), and
//                               the page sends samples. A URL that cannot be had: an error of
//                               kind fetchFailed.
//   samples(channels, rate, format, name, channel)   what the browser decoded; result {scan}.
//   frames(first, count)        a stretch of the open recording; result {channels}, one
//                               Float32Array a channel (none when no recording is open).
//   encode(text, options)       program text to a WAVE file; result {wav}.
//   ascii(text)                 program text respelled in 7-bit ASCII; result {text} (null
//                               where the program gives none).
//   record(port, rate, name)    a take from the sound input, its samples coming through port (a
//                               MessagePort, transferred) from the capture worklet
//                               (capture_worklet.js) as capture messages, mono at rate, until its
//                               end. Scanned as it comes, it is written to the browser's private
//                               file storage (memory where there is none). The result, once the
//                               take has ended: {scan, take: {file, frames, rate, stored}} (file:
//                               the take as a 16-bit WAVE File or Blob; stored: 'private' or
//                               'memory'); the take is then the open recording.
// scan: {json, listings, asciiTexts} as the module gives it (web/wasm/js_values.h).
// Besides the answers the worker tells, without an id: ready(constants) once the module is
// loaded (the module's constants(): the format's and the reading's figures), fatal(error) when
// it cannot be, and progress(id, share) of the scan a request started. While a take is
// recorded: found(id, program, frames) for each program as soon as its end has been read
// (program as the module's found() gives it: {json, listing, asciiText}; frames: the take's so
// far), level(id, reading, frames)
// each tenth of a second (reading: the module's level meter's; frames: the take's so far), and
// reading(id, soFar) when the program being read has grown or ended (soFar: the module's, or
// null between programs).
//
// The capture worklet and the scan worker: the page hands the worklet one end of a channel
// (capture.connect(port), on the worklet's own port) and the worker the other (record). The
// worklet sends capture.block(samples) (a Float32Array, transferred) as the input comes, then
// capture.end() once the page has told it capture.finish(): nothing follows the end.
//
// An error is {kind, file, line, column, token, message} (web/wasm/js_values.h); the module
// makes most of them, errorOf() the page's and the workers' own.
//
// The page and the FLAC worker (flac_worker.js), started the first time a take is saved as FLAC:
// requests and answers as the scan worker's, and progress(id, share) as it encodes:
//   flac(file, frames, rate)    the take (a WAVE File or Blob whose last frames 16-bit mono
//                               samples at rate are its samples) as FLAC; result {flac} (a Blob).
//                               An encoder that fails: an error of kind flacFailed.
//
// The scan worker and its reading worker (read_worker.js): readFrom(origin, start) once, then
// fill(buffer) for each buffer to fill (transferred); the reading worker answers each with
// filled(start, buffer, length) (transferred back), or with readFailed(error) once and stops.
// origin: a File, or {url, size}. Or, for a compressed recording, decodeFrom(origin, codec)
// once, then more(count) for each further piece the scan may take; the reading worker answers
// with decoded(channels, rate, bytes) for each (the channels transferred), then
// decodeEnded(frames, errors), or readFailed(error).

// ---- Errors --------------------------------------------------------------------------------

export function errorOf(kind, file, message, { line = 0, column = 0, token = '' } = {}) {
  return { kind, file, line, column, token, message: String(message) };
}

// What a thrown value says, for errorOf.
export function messageOf(thrown) {
  return String((thrown && thrown.message) || thrown);
}

// An error value, thrown as an Error, so that a request handler can end with it and the page
// can catch it.
export class RequestError extends Error {
  constructor(error) {
    super(error.message);
    this.error = error;
  }
}

// An outcome of the module ({result, error}) as its result, or thrown as a RequestError.
export function resultOf(outcome) {
  if (outcome.error) throw new RequestError(outcome.error);
  return outcome.result;
}

// ---- Requests, from the page to the scan worker --------------------------------------------

export const requests = {
  open: (file, name, channel, url = null) => ({ type: 'open', file, name, channel, url }),
  samples: (channels, rate, format, name, channel) =>
    ({ type: 'samples', channels, rate, format, name, channel }),
  frames: (first, count) => ({ type: 'frames', first, count }),
  encode: (text, options) => ({ type: 'encode', text, options }),
  ascii: (text) => ({ type: 'ascii', text }),
  record: (port, rate, name) => ({ type: 'record', port, rate, name }),
  flac: (file, frames, rate) => ({ type: 'flac', file, frames, rate }),
};

// ---- The capture worklet -------------------------------------------------------------------

export const capture = {
  connect: (port) => ({ type: 'connect', port }),
  finish: () => ({ type: 'finish' }),
  block: (samples) => ({ type: 'block', samples }),
  end: () => ({ type: 'end' }),
};

// ---- What the scan worker sends ------------------------------------------------------------

export const notices = {
  ready: (constants) => ({ type: 'ready', constants }),
  fatal: (error) => ({ type: 'fatal', error }),
  progress: (id, share) => ({ type: 'progress', id, share }),
  found: (id, program, frames) => ({ type: 'found', id, program, frames }),
  level: (id, reading, frames) => ({ type: 'level', id, reading, frames }),
  reading: (id, soFar) => ({ type: 'reading', id, soFar }),
};

const answered = (id, result) => ({ type: 'answer', id, result });
const failed = (id, error) => ({ type: 'answer', id, error });

// ---- Between the scan worker and its reading worker ----------------------------------------

export const reading = {
  readFrom: (origin, start) => ({ type: 'readFrom', origin, start }),
  fill: (buffer) => ({ type: 'fill', buffer }),
  filled: (start, buffer, length) => ({ type: 'filled', start, buffer, length }),
  readFailed: (error) => ({ type: 'readFailed', error }),
  decodeFrom: (origin, codec) => ({ type: 'decodeFrom', origin, codec }),
  more: (count) => ({ type: 'more', count }),
  decoded: (channels, rate, bytes) => ({ type: 'decoded', channels, rate, bytes }),
  decodeEnded: (frames, errors) => ({ type: 'decodeEnded', frames, errors }),
};

// ---- Between the page and its service worker (sw.js) ---------------------------------------
// The page tells a version that waits to take over; nothing is answered: the page reloads once
// the new version controls it. sw.js is a classic script and reads this message by its type.

export const versions = {
  activate: () => ({ type: 'activateVersion' }),
};

// ---- The page's side -----------------------------------------------------------------------

// A scan worker for the page. ready resolves to the module's constants (rejects with an
// Error carrying the error value when it cannot be loaded); request() resolves to the answer's
// result or rejects with a RequestError; onProgress(id, share) as scans go, onTake(notice) with
// a take's found and level notices. stop() ends the worker and rejects what is still open.
export class WorkerLink {
  constructor(url, { onProgress = () => {}, onCrash = () => {}, onTake = () => {} } = {}) {
    this.worker = new Worker(url, { type: 'module' });
    this.pending = new Map();
    this.nextId = 1;
    this.ready = new Promise((resolve, reject) => {
      this.readyResolve = resolve;
      this.readyReject = reject;
    });
    this.worker.addEventListener('message', ({ data }) => {
      if (data.type === 'ready') this.readyResolve(data.constants);
      else if (data.type === 'fatal') this.readyReject(new RequestError(data.error));
      else if (data.type === 'progress') onProgress(data.id, data.share);
      else if (data.type === 'found' || data.type === 'level' || data.type === 'reading') onTake(data);
      else if (data.type === 'answer') this.answer(data);
    });
    this.worker.addEventListener('error', (event) => onCrash(event.message || 'worker'));
  }

  // Resolves to the id's result. message: one of requests; transfer: what to hand over.
  request(message, transfer = [], onSent = () => {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ ...message, id }, transfer);
      onSent(id);
    });
  }

  answer({ id, result, error }) {
    const pending = this.pending.get(id);
    if (!pending) return;
    this.pending.delete(id);
    if (error) pending.reject(new RequestError(error));
    else pending.resolve(result);
  }

  stop() {
    this.worker.terminate();
    for (const pending of this.pending.values()) {
      pending.reject(new RequestError(errorOf('cancelled', '', 'cancelled')));
    }
    this.pending.clear();
  }
}

// ---- The worker's side ---------------------------------------------------------------------

// Answers the page's requests with handlers[type](request, id), which returns (or resolves to)
// {result, transfer} or throws. Each request is answered once, by its id: a RequestError with
// its error, anything else thrown as an error of kind `failed`, naming the request's file.
// started: resolves once the handlers can run.
export function serve(handlers, started) {
  self.onmessage = async ({ data }) => {
    await started;
    const { id } = data;
    try {
      const handler = handlers[data.type];
      if (!handler) throw new Error(`no such request: ${data.type}`);
      const { result, transfer = [] } = await handler(data, id);
      self.postMessage(answered(id, result), transfer);
    } catch (thrown) {
      const error = thrown instanceof RequestError
        ? thrown.error : errorOf('failed', data.name || '', messageOf(thrown));
      self.postMessage(failed(id, error));
    }
  };
}
