/*
 * Builds a whole recording as bytes in memory. The format chunk is assembled first, because its
 * final size enters the length behind the default RIFF size; sizes set by the caller are written
 * unchecked.
 */
#include "wave/wave_writer.h"

#include <string_view>

namespace taperix::wave {
namespace {

// Low byte first: 11025 (0x2B11) in 2 bytes gives 0x11, 0x2B. bytes must not exceed 4, the width
// of value.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

void MakeWaveFile(std::span<const std::uint8_t> samples, const WaveFormat& format,
                  std::vector<std::uint8_t>& out) {
  // A format chunk longer than this is not padded out: such a header exists to be broken.
  constexpr std::uint32_t kMaxPaddedFmtSize = 1u << 20;

  std::vector<std::uint8_t> fmt;
  PutLe(fmt, format.format_tag, 2);
  PutLe(fmt, format.channels, 2);
  PutLe(fmt, format.sample_rate, 4);
  PutLe(
      fmt,
      format.byte_rate.value_or(format.sample_rate * format.channels * format.bits_per_sample / 8u),
      4);
  PutLe(fmt,
        format.block_align.value_or(
            static_cast<std::uint16_t>(format.channels * format.bits_per_sample / 8u)),
        2);
  PutLe(fmt, format.bits_per_sample, 2);
  // The fields above fill 16 bytes: a fmt_size of 14 drops bits_per_sample, 18 appends two zeros,
  // and one over the limit leaves 16.
  if (format.fmt_size < fmt.size()) {
    fmt.resize(format.fmt_size);
  } else if (format.fmt_size <= kMaxPaddedFmtSize) {
    fmt.resize(format.fmt_size, 0);
  }

  // samples must not view out, whose content is dropped before samples is copied.
  out.clear();
  // With a 16-byte chunk and 100 samples this is 144, so riff_size defaults to 136.
  const std::size_t length = 12 + 8 + fmt.size() + 8 + samples.size();
  out.reserve(length);
  PutTag(out, "RIFF");
  PutLe(out, format.riff_size.value_or(static_cast<std::uint32_t>(length - 8)), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, format.fmt_size, 4);
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutTag(out, "data");
  PutLe(out, format.data_size.value_or(static_cast<std::uint32_t>(samples.size())), 4);
  out.insert(out.end(), samples.begin(), samples.end());
}

std::vector<std::uint8_t> MakeWaveFile(std::span<const std::uint8_t> samples,
                                       const WaveFormat& format) {
  std::vector<std::uint8_t> out;
  MakeWaveFile(samples, format, out);
  return out;
}

}  // namespace taperix::wave
