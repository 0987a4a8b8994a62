#include "faithful_decoder/crossings.h"

#include <span>

namespace taperix::faithful_decoder {
namespace {

// Counts over the window with sample_at(position) giving each sample. A template, so that the
// in-memory case becomes a loop over plain bytes with nothing loaded again per sample: the
// header's start and the byte span live in locals, which a call through the reader inside the
// same loop would force the compiler to read back from memory every time.
template <typename SampleAt>
CountWindow CountOver(CountWindow window, std::uint32_t data_start, SampleAt sample_at) {
  bool above = true;  // every count starts afresh, whatever the signal did before
  std::int32_t crossings = 0;
  for (std::int64_t i = window.first; i <= window.last; ++i) {
    // Positions wrap like the 32-bit header fields they are built from.
    const std::uint16_t v = sample_at(data_start + static_cast<std::uint32_t>(i));
    if (above) {
      if (v > wave::kMidLevel) continue;
      above = false;
    } else {
      if (v < wave::kMidLevel) continue;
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

}  // namespace

CountWindow CountCrossings(CountWindow window, wave::SampleReader& reader, const wave::WaveHeader& header) {
  return CountCrossings(window, SampleSource(reader), header.data_start);
}

CountWindow CountCrossings(CountWindow window, const SampleSource& source,
                           std::uint32_t data_start) {
  if (window.last < window.first) {
    window.last = window.first;
    return window;
  }
  const std::span<const std::uint8_t> bytes = source.bytes();
  if (bytes.empty()) {
    wave::SampleReader& reader = source.reader();
    return CountOver(window, data_start,
                     [&reader](std::uint32_t position) { return reader.ReadSample(position); });
  }
  const std::uint8_t* const data = bytes.data();
  const std::size_t size = bytes.size();
  return CountOver(window, data_start, [data, size](std::uint32_t position) {
    return position < size ? std::uint16_t{data[position]} : wave::kMidLevel;
  });
}

}  // namespace taperix::faithful_decoder
