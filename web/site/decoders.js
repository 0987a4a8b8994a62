// The compressed recordings the page decodes a piece at a time, with the streaming decoders in
// decoders/ (WebAssembly builds of libFLAC, libmpg123, libvorbis and libopus, as libsndfile uses
// for the tool): which format takes which decoder, and the decoded pieces of a byte stream.
// Formats none of them reads (AAC, M4A) are left to the browser's whole-file decoder.
// Imported by the workers and by the Node tests.

// The decoder for a format as the module's probeContainer() names it; null where none streams it.
const codecs = {
  FLAC: { module: './decoders/flac.js', decoder: 'FLACDecoder' },
  MP3: { module: './decoders/mpeg.js', decoder: 'MPEGDecoder' },
  VORBIS: { module: './decoders/vorbis.js', decoder: 'OggVorbisDecoder' },
  OPUS: { module: './decoders/opus.js', decoder: 'OggOpusDecoder' },
};

export function codecOf(format) {
  if (!format) return null;
  const key = format.container === 'FLAC' ? 'FLAC' : format.sampleFormat;
  return Object.hasOwn(codecs, key) ? key : null;
}

// A fresh decoder for codec, ready to decode.
export async function openDecoder(codec) {
  const { module, decoder } = codecs[codec];
  const exports = (await import(module)).default;
  const made = new exports[decoder]();
  await made.ready;
  return made;
}

// The most bytes handed to the decoder at once, so that each piece it gives stays small.
const PIECE_BYTES = 64 * 1024;

// Decodes the bytes that come from reader (a ReadableStream's default reader of Uint8Arrays) with
// a decoder of codec, and gives each piece as onPiece({channels, rate, bytes}) (bytes: how far
// into the stream the decoding has come), awaiting it, so that the caller sets the pace. Resolves
// to {frames, errors} at the end: the frames given and the decoder's error count.
export async function decodeStream(reader, codec, onPiece) {
  const decoder = await openDecoder(codec);
  let bytes = 0;
  let frames = 0;
  let errors = 0;
  const give = async (decoded) => {
    errors += decoded.errors ? decoded.errors.length : 0;
    if (decoded.samplesDecoded > 0 && decoded.channelData.length > 0) {
      frames += decoded.samplesDecoded;
      await onPiece({ channels: decoded.channelData.map((c) => c.subarray(0, decoded.samplesDecoded)),
        rate: decoded.sampleRate, bytes });
    }
  };
  try {
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      for (let at = 0; at < value.length; at += PIECE_BYTES) {
        const piece = value.subarray(at, Math.min(value.length, at + PIECE_BYTES));
        bytes += piece.length;
        await give(await decoder.decode(piece));
      }
    }
    if (decoder.flush) await give(await decoder.flush());
  } finally {
    decoder.free();
  }
  return { frames, errors };
}
