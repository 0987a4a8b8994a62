// The worker that saves a take as FLAC (protocol.js, flac): libFLAC, built for WebAssembly
// (encoders/flac.js, loaded the first time a take is saved so), encodes the take's 16-bit
// samples slice by slice as they are read from its file, so that an hour's take is never held
// whole; what it writes is gathered in Blobs, which the browser may keep on disk.
import { RequestError, errorOf, messageOf, notices, serve } from './protocol.js';

const SLICE_FRAMES = 1 << 18;   // read and encoded at a time (512 KiB of the take)
const GATHER_BYTES = 1 << 24;   // written bytes gathered into one Blob
const COMPRESSION_LEVEL = 5;    // libFLAC's default: small files at a quick pace
const HEAD_BYTES = 42;          // "fLaC", the STREAMINFO block's header and its 34 bytes

let library = null;

// libFLAC, once its WebAssembly has been compiled. A WebAssembly file that cannot be had or
// compiled ends, inside the library, in a rejection nobody awaits: that rejects it here, for this
// save and every later one (the library, once run, is not run again; a reload tries anew).
function flacLibrary() {
  if (!library) {
    library = new Promise((resolve, reject) => {
      const failed = (event) => {
        event.preventDefault();
        reject(new RequestError(errorOf('flacFailed', '', messageOf(event.reason))));
      };
      self.addEventListener('unhandledrejection', failed, { once: true });
      import('./encoders/flac.js').then(({ default: Flac }) => {
        Flac.onready = () => {
          self.removeEventListener('unhandledrejection', failed);
          resolve(Flac);
        };
      }, reject);
    });
  }
  return library;
}

// The stream's head as written before the samples, completed with what only the end knows: the
// smallest and largest frame (24 bits each, from byte 12) and the samples' MD5 (from byte 26),
// so that a FLAC reader can check the whole file.
function completedHead(head, info) {
  const isStreamInfo = String.fromCharCode(...head.subarray(0, 4)) === 'fLaC' &&
    (head[4] & 0x7f) === 0;
  if (!info || !isStreamInfo) return head;
  const put24 = (at, value) => head.set([(value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff], at);
  put24(12, info.min_framesize);
  put24(15, info.max_framesize);
  for (let k = 0; k < 16; ++k) head[26 + k] = parseInt(info.md5sum.substr(2 * k, 2), 16);
  return head;
}

// Where the encoder's output goes: the head kept apart until the end, the rest in Blobs.
function flacSink() {
  const headParts = [];
  let headLength = 0;
  const blobs = [];
  let parts = [];
  let gathered = 0;
  return {
    write(bytes) {
      if (headLength < HEAD_BYTES) {
        headParts.push(bytes);
        headLength += bytes.length;
        return;
      }
      parts.push(bytes);
      gathered += bytes.length;
      if (gathered >= GATHER_BYTES) {
        blobs.push(new Blob(parts));
        parts = [];
        gathered = 0;
      }
    },
    file(info) {
      const head = new Uint8Array(headLength);
      headParts.reduce((at, part) => { head.set(part, at); return at + part.length; }, 0);
      return new Blob([completedHead(head, info), ...blobs, ...parts], { type: 'audio/flac' });
    },
  };
}

// The frames 16-bit mono samples at the end of file (a take: its WAVE header, then its samples)
// as a FLAC file.
async function encodeTake({ file, frames, rate }, id) {
  const failure = (message) => new RequestError(errorOf('flacFailed', file.name || '', message));
  const Flac = await flacLibrary();
  const encoder = Flac.create_libflac_encoder(rate, 1, 16, COMPRESSION_LEVEL, frames, false, 0);
  if (!encoder) throw failure('no encoder');
  const sink = flacSink();
  let info = null;
  try {
    const init = Flac.init_encoder_stream(encoder, (bytes) => sink.write(bytes),
      (streamInfo) => { if (streamInfo) info = streamInfo; });
    if (init !== 0) throw failure(`init ${init}`);
    const start = file.size - 2 * frames;
    let lastPercent = -1;
    for (let done = 0; done < frames;) {
      const count = Math.min(SLICE_FRAMES, frames - done);
      const slice = new DataView(await file.slice(start + 2 * done, start + 2 * (done + count))
        .arrayBuffer());
      const samples = new Int32Array(count);
      for (let k = 0; k < count; ++k) samples[k] = slice.getInt16(2 * k, true);
      if (!Flac.FLAC__stream_encoder_process_interleaved(encoder, samples, count)) {
        throw failure(`state ${Flac.FLAC__stream_encoder_get_state(encoder)}`);
      }
      done += count;
      const percent = Math.floor((100 * done) / frames);
      if (percent !== lastPercent) postMessage(notices.progress(id, done / frames));
      lastPercent = percent;
    }
    if (!Flac.FLAC__stream_encoder_finish(encoder)) {
      throw failure(`state ${Flac.FLAC__stream_encoder_get_state(encoder)}`);
    }
  } finally {
    Flac.FLAC__stream_encoder_delete(encoder);
  }
  return { result: { flac: sink.file(info) } };
}

serve({ flac: encodeTake }, Promise.resolve());
