// How the page's worker scans a compressed recording: its bytes are decoded a piece at a time
// (decoders.js; in the reading worker, beside the scan) and each piece is pushed into the
// module's scan (PushedScan) as the scan reads on, so that neither the file nor its samples are
// ever held whole. Also the stretches of such a recording the waveform shows, decoded again when
// they are asked for. Imported by worker.js and read_worker.js, and by the Node tests.
import { decodeStream } from './decoders.js';
import { streamOf } from './byte_streams.js';
import { errorOf, messageOf } from './protocol.js';
import { yieldToEvents } from './scan_reader.js';

// Pieces decoded ahead of the scan.
const PIECES_AHEAD = 4;
// As for a WAVE file: back to the event loop after this many milliseconds of scanning.
const SCAN_SLICE_MS = 15;

// Decodes origin (a Blob, or {url, size}) with codec here, on this thread: a stand-in for the
// reading worker where there is none (the Node tests) and the waveform's decoding. Each piece is
// decoded once more(count) has allowed it, and given as onDecoded({channels, rate, bytes}); at
// the end onDecoded({end: {frames, errors}}), on a failure onDecoded({error}). stop() ends it.
export function decodeHere(origin, codec, onDecoded) {
  let allowed = 0;
  let wake = null;
  let stopped = false;
  let reader = null;
  const stopping = new Error('stopped');
  (async () => {
    const stream = origin.url !== undefined ? await streamOf({ url: origin.url }) : origin.stream();
    reader = stream.getReader();
    if (stopped) throw stopping;
    const end = await decodeStream(reader, codec, async (piece) => {
      while (allowed === 0 && !stopped) await new Promise((resolve) => { wake = resolve; });
      if (stopped) throw stopping;
      allowed -= 1;
      onDecoded(piece);
    });
    if (!stopped) onDecoded({ end });
  })().catch((error) => {
    if (error !== stopping && !stopped) onDecoded({ error });
  });
  const nudge = () => {
    if (wake) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  };
  return {
    more(count = 1) {
      allowed += count;
      nudge();
    },
    stop() {
      stopped = true;
      if (reader) reader.cancel().catch(() => {});
      nudge();
    },
  };
}

// The pieces of a decoding (decodeAt: decodeHere, or the reading worker's) one at a time:
// next() resolves to a piece, or to null at the end (end then holds {frames, errors}); it
// throws what the decoding failed with.
function piecesOf(origin, codec, decodeAt, ahead) {
  const pieces = [];
  let end = null;
  let failure = null;
  let wake = null;
  const decoding = decodeAt(origin, codec, (message) => {
    if (message.error !== undefined) failure = message.error;
    else if (message.end) end = message.end;
    else pieces.push(message);
    if (wake) wake();
  });
  decoding.more(ahead);
  return {
    async next() {
      while (pieces.length === 0 && end === null && failure === null) {
        await new Promise((resolve) => { wake = resolve; });
        wake = null;
      }
      if (failure !== null) throw failure;
      if (pieces.length === 0) return null;
      decoding.more();
      return pieces.shift();
    },
    get end() { return end; },
    stop: () => decoding.stop(),
  };
}

// Scans the compressed recording in origin (size bytes; null when unknown) a piece at a time:
// format as the module's probeContainer() gave it, codec as decoders.js names it. Resolves to
// the scan's outcome as Taperix.scanWave gives it, with an error of kind notAudio when nothing
// could be decoded and of kind readFailed when the file could not be read on.
// onProgress(0..1) now and then; decodeAt(origin, codec, onDecoded): decodeHere by default.
export async function scanDecoded(wasm, taperix, origin, size, format, codec, name, channel,
  onProgress = () => {}, { decodeAt = decodeHere } = {}) {
  const pieces = piecesOf(origin, codec, decodeAt, PIECES_AHEAD);
  const blockFrames = wasm.constants().blockFrames;
  let scan = null;
  let bytes = 0;
  let frames = 0;
  let told = false;
  try {
    let piece;
    try {
      piece = await pieces.next();
    } catch (error) {
      return { result: null, error: errorOf('notAudio', name, messageOf(error)) };
    }
    if (!piece) {
      return { result: null, error: errorOf('notAudio', name, 'nothing in it could be decoded') };
    }
    // A decoder that gives a mono file as two equal channels (libmpg123's here) is held to the
    // channels the header tells, as the tool reads them.
    const width = format.channels > 0 ? Math.min(format.channels, piece.channels.length)
      : piece.channels.length;
    scan = new wasm.PushedScan(taperix, { ...format, rate: piece.rate, channels: width,
      frames: format.frames || 0 }, name, channel);
    const take = (next) => {
      scan.push(next.channels.slice(0, width));
      bytes = next.bytes;
      frames += next.channels[0].length;
    };
    take(piece);
    // Pushes pieces until wanted frames lie ready, or tells the scan the end.
    const fill = async (wanted) => {
      while (!told && scan.buffered() < wanted) {
        const next = await pieces.next();
        if (next) {
          take(next);
        } else {
          // Fewer frames than the header announced: the recording broke off.
          scan.end(format.frames > 0 && frames < format.frames);
          told = true;
        }
      }
    };
    await fill(scan.listenFrames());
    let sliceStart = performance.now();
    for (;;) {
      await fill(blockFrames);
      if (!scan.step()) break;
      if (performance.now() - sliceStart >= SCAN_SLICE_MS) {
        if (size) onProgress(Math.min(1, bytes / size));
        await yieldToEvents();
        sliceStart = performance.now();
      }
    }
    const outcome = scan.finish();
    if (outcome.error === null) onProgress(1);
    return outcome;
  } catch (error) {
    return { result: null, error: errorOf('readFailed', name, messageOf(error)) };
  } finally {
    pieces.stop();
    if (scan) scan.delete();
  }
}

// Stretches of a compressed recording for the waveform and playback, decoded again from the
// start of the file as they are asked for: the decoding goes on from where the last stretch
// ended, and what it decoded last (KEEP_FRAMES and the stretch asked for) is kept, so that
// moving forward and back a little costs little; a stretch before what is kept starts over.
const KEEP_FRAMES = 1 << 21;
export class DecodedStretches {
  // channels: how many the header tells (0: as the decoder gives them).
  constructor(origin, codec, channels = 0, decodeAt = decodeHere) {
    this.origin = origin;
    this.channels = channels;
    this.codec = codec;
    this.decodeAt = decodeAt;
    this.pieces = null;
    this.kept = [];  // {first, channels} in the order of the recording
    this.decodedTo = 0;
    this.queue = Promise.resolve();
  }

  // Frames first .. first + count, one Float32Array a channel (shorter at the end). Requests
  // are served one after the other, as they share the decoding.
  frames(first, count) {
    const served = this.queue.then(() => this.decode(first, count));
    this.queue = served.catch(() => {});
    return served;
  }

  async decode(first, count) {
    if (!this.pieces || (this.kept.length > 0 ? this.kept[0].first : this.decodedTo) > first) {
      this.stop();
      this.pieces = piecesOf(this.origin, this.codec, this.decodeAt, 1);
      this.kept = [];
      this.decodedTo = 0;
    }
    const end = first + count;
    while (this.decodedTo < end) {
      const piece = await this.pieces.next();
      if (!piece) break;
      this.kept.push({ first: this.decodedTo,
        channels: this.channels > 0 ? piece.channels.slice(0, this.channels) : piece.channels });
      this.decodedTo += piece.channels[0].length;
      // What ends before both the stretch and the frames kept behind it goes.
      const keepFrom = Math.min(first, this.decodedTo - KEEP_FRAMES);
      while (this.kept.length > 1 && this.kept[0].first + this.kept[0].channels[0].length <= keepFrom) {
        this.kept.shift();
      }
    }
    const last = Math.min(end, this.decodedTo);
    const width = this.kept.length > 0 ? this.kept[0].channels.length : 0;
    const out = Array.from({ length: width }, () => new Float32Array(Math.max(0, last - first)));
    for (const { first: start, channels } of this.kept) {
      const from = Math.max(first, start);
      const to = Math.min(last, start + channels[0].length);
      if (from >= to) continue;
      channels.forEach((samples, c) => out[c].set(samples.subarray(from - start, to - start), from - first));
    }
    return out;
  }

  stop() {
    if (this.pieces) this.pieces.stop();
    this.pieces = null;
  }
}
