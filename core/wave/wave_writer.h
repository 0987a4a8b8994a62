// The one writer of RIFF/WAVE files: the synthesizer's recordings, the native file that Import
// hands to the Open command, and the fuzz targets' inputs all come from here.
#ifndef TAPERIX_WAVE_WAVE_WRITER_H_
#define TAPERIX_WAVE_WAVE_WRITER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace taperix::wave {

// The header a writer puts in front of the samples. Every field can be set to any value so that
// tests can build odd and broken files; the defaults describe an 8-bit mono 11025 Hz PCM file
// and data_size (when unset) the real length of the samples.
struct WaveFormat {
  std::uint32_t fmt_size = 16;
  std::uint16_t format_tag = 1;  // 1 PCM, 3 IEEE float
  std::uint16_t channels = 1;
  std::uint32_t sample_rate = 11025;
  std::uint16_t bits_per_sample = 8;
  std::optional<std::uint32_t> byte_rate;    // default: sample_rate * channels * bits / 8
  std::optional<std::uint16_t> block_align;  // default: channels * bits / 8
  std::optional<std::uint32_t> data_size;    // default: the number of sample bytes
  std::optional<std::uint32_t> riff_size;    // default: the file length - 8
};

// A whole RIFF/WAVE file: header, format chunk (padded with zeros to fmt_size bytes, or cut
// short when fmt_size < 16), data chunk header, the sample bytes.
std::vector<std::uint8_t> MakeWaveFile(std::span<const std::uint8_t> samples,
                                       const WaveFormat& format = {});

// The same into out, which is cleared first, so that a caller writing many files keeps one
// buffer.
void MakeWaveFile(std::span<const std::uint8_t> samples, const WaveFormat& format,
                  std::vector<std::uint8_t>& out);

}  // namespace taperix::wave

#endif  // TAPERIX_WAVE_WAVE_WRITER_H_
