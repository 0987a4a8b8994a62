#include "decoder/crossings.h"

namespace taperix {
namespace {

std::uint32_t AbsolutePosition(const WaveHeader& header, std::int64_t index) {
  // Positions wrap like the 32-bit header fields they are built from.
  return header.data_start + static_cast<std::uint32_t>(index);
}

}  // namespace

CountWindow CountCrossings(CountWindow window, SampleReader& reader, const WaveHeader& header) {
  if (window.last < window.first) {
    window.last = window.first;
    return window;
  }
  bool above = true;  // every count starts afresh, whatever the signal did before
  std::int32_t crossings = 0;
  for (std::int64_t i = window.first; i <= window.last; ++i) {
    const std::uint16_t v = reader.ReadSample(AbsolutePosition(header, i));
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
