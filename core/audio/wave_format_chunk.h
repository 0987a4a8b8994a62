// What a RIFF/WAVE `fmt ` chunk says, read the same way for a file (WaveSource) and a stream
// (StreamSource): the tag (resolved through WAVE_FORMAT_EXTENSIBLE's sub-format), channels,
// rate, block align and bits, and the sample encoding they make.
#ifndef TAPERIX_AUDIO_WAVE_FORMAT_CHUNK_H_
#define TAPERIX_AUDIO_WAVE_FORMAT_CHUNK_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "audio/pcm_decoding.h"

namespace taperix::audio {

struct WaveFormatChunk {
  std::uint16_t tag = 0;  // the sub-format's tag for an extensible chunk
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
  bool extensible = false;
  // Empty when the chunk was read; else why not ("fmt chunk too short", ...).
  std::string_view problem;
};

// body holds the chunk's first min(declared_size, 40) bytes; declared_size is the size its
// header gives.
WaveFormatChunk ParseWaveFormatChunk(std::span<const std::uint8_t> body,
                                     std::uint32_t declared_size);

// The encoding of the chunk's samples. Throws AudioError kUnsupportedEncoding, naming file, for
// compressed samples (ADPCM, ...) and widths no reader here decodes.
PcmEncoding WaveSampleEncoding(const WaveFormatChunk& chunk, std::string_view file);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_WAVE_FORMAT_CHUNK_H_
