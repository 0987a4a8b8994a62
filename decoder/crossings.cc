#include "decoder/crossings.h"

namespace taperix {
namespace {

std::uint32_t AbsolutePosition(const WaveHeader& header, std::int64_t index) {
  // Positions wrap like the 32-bit header fields they are built from.
  return header.data_start + static_cast<std::uint32_t>(index);
}

// Reads through the reader, or straight from its bytes when it holds them in memory: the same
// values either way, without a call per sample.
class SampleSource {
 public:
  explicit SampleSource(SampleReader& reader) : reader_(reader), bytes_(reader.Bytes()) {}

  std::uint16_t At(std::uint32_t position) const {
    if (bytes_.empty()) return reader_.ReadSample(position);
    return position < bytes_.size() ? bytes_[position] : kMidLevel;
  }

 private:
  SampleReader& reader_;
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

CountWindow CountCrossings(CountWindow window, SampleReader& reader, const WaveHeader& header) {
  if (window.last < window.first) {
    window.last = window.first;
    return window;
  }
  const SampleSource source(reader);
  bool above = true;  // every count starts afresh, whatever the signal did before
  std::int32_t crossings = 0;
  for (std::int64_t i = window.first; i <= window.last; ++i) {
    const std::uint16_t v = source.At(AbsolutePosition(header, i));
    if (above) {
      if (v > kMidLevel) continue;
      above = false;
    } else {
      if (v < kMidLevel) continue;
      above = true;
      ++window.cycles;
    }
    ++crossings;
    if (crossings == window.target) {
      window.last = static_cast<std::int32_t>(i);
      return window;
    }
  }
  window.last = static_cast<std::int32_t>(std::int64_t{window.last} + 1);
  return window;
}

}  // namespace taperix
