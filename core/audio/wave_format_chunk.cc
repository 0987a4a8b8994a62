/*
 * Decodes a fmt chunk in two steps: ParseWaveFormatChunk extracts the fields, and
 * WaveSampleEncoding maps tag and bit width to an encoding. The first reports trouble in the
 * problem field, which callers must check before using the rest; the second throws.
 */
#include "audio/wave_format_chunk.h"

#include <array>
#include <string>

#include "audio/audio_error.h"
#include "audio/byte_order.h"

namespace taperix::audio {
namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagALaw = 6;
constexpr std::uint16_t kTagMuLaw = 7;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

}  // namespace

WaveFormatChunk ParseWaveFormatChunk(std::span<const std::uint8_t> body,
                                     std::uint32_t declared_size) {
  WaveFormatChunk chunk;
  // Both lengths are tested: the stated size may be too small even where body holds enough bytes,
  // and the reads below reach up to byte 15.
  if (declared_size < 16 || body.size() < 16) {
    chunk.problem = "fmt chunk too short";
    return chunk;
  }
  chunk.tag = LittleEndian16(body.data());
  chunk.channels = LittleEndian16(body.data() + 2);
  chunk.sample_rate = LittleEndian32(body.data() + 4);
  chunk.block_align = LittleEndian16(body.data() + 12);
  chunk.bits = LittleEndian16(body.data() + 14);
  if (chunk.tag == kTagExtensible) {
    if (declared_size < 40 || body.size() < 40) {
      chunk.problem = "extensible fmt chunk too short";
      return chunk;
    }
    // Replaces the extensible tag, so that WaveSampleEncoding needs no case of its own for it.
    chunk.tag = LittleEndian16(body.data() + 24);  // the first two bytes of the sub-format's GUID
    chunk.extensible = true;
  }
  return chunk;
}

PcmEncoding WaveSampleEncoding(const WaveFormatChunk& chunk, std::string_view file) {
  // Rounds up to whole bytes: 12 bits take 2 bytes and 20 bits take 3. A width of 0 bits gives 0
  // and is refused below.
  const std::size_t width = (chunk.bits + 7u) / 8u;
  if (chunk.tag == kTagPcm && width >= 1 && width <= 4) {
    static constexpr std::array<PcmEncoding, 4> kPcm = {PcmEncoding::kPcmU8, PcmEncoding::kPcm16,
                                                        PcmEncoding::kPcm24, PcmEncoding::kPcm32};
    return kPcm[width - 1];
  }
  // Floats must match a width exactly; there is no rounding up as for PCM.
  if (chunk.tag == kTagFloat && (chunk.bits == 32 || chunk.bits == 64)) {
    return chunk.bits == 32 ? PcmEncoding::kFloat : PcmEncoding::kDouble;
  }
  if ((chunk.tag == kTagALaw || chunk.tag == kTagMuLaw) && chunk.bits == 8) {
    return chunk.tag == kTagALaw ? PcmEncoding::kALaw : PcmEncoding::kMuLaw;
  }
  throw AudioError(AudioError::Reason::kUnsupportedEncoding, file,
                   "uses a sample encoding that cannot be decoded (WAVE format tag " +
                       std::to_string(chunk.tag) + ", " + std::to_string(chunk.bits) + " bits)");
}

}  // namespace taperix::audio
