#include "faithful_decoder/lead_in.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace taperix::faithful_decoder {
namespace {

// Samples per window of the lead-in walk.
constexpr std::int32_t kLeadInWindow = 16;
constexpr std::int32_t kLeadInTarget = 3;
// The walk ends on the first cycle spanning this many samples or more ...
constexpr std::int32_t kSlowCycleSpan = 7;
// ... once more than this many upward crossings have been counted.
constexpr std::int32_t kLeadInMinCycles = 50;

// One past the last data index worth walking: the end of the data as the header gives it, but
// never past what the file really holds.
std::int64_t DataIndexLimit(const wave::WaveHeader& header, const wave::SampleReader& reader) {
  const std::uint64_t length = reader.Length();
  const std::uint64_t in_file = length > header.data_start ? length - header.data_start : 0;
  // Keeps the window arithmetic inside 32 bits even for a file larger than 2 GiB.
  constexpr std::uint64_t kIndexCap = std::numeric_limits<std::int32_t>::max() - 1024;
  return static_cast<std::int64_t>(std::min({std::uint64_t{header.data_size}, in_file, kIndexCap}));
}

}  // namespace

std::int32_t FindTriggerStart(wave::SampleReader& reader, const wave::WaveHeader& header,
                              std::int32_t trigger_level) {
  const std::uint64_t header_end = header.data_end;
  // Past the end of the file nothing can be read, so the search stops there rather than
  // failing one read after the other up to what a lying header claims.
  const std::uint64_t end = std::min(header_end, reader.Length());
  std::uint64_t p = header.data_start;
  bool hit = false;
  for (; p < end; ++p) {
    const int v = reader.ReadSample(static_cast<std::uint32_t>(p));
    if (std::abs(v - static_cast<int>(wave::kMidLevel)) >= trigger_level) {
      hit = true;
      break;
    }
  }
  // Where the search over the header's whole range would have stopped without a hit.
  if (!hit) p = std::max<std::uint64_t>(header.data_start, header_end);
  // The last sample of the data never counts as a trigger point. The bound wraps like the
  // header fields: with data_start and data_size both 0 it is the largest value.
  const std::uint32_t bound = header.data_start + header.data_size - 1u;
  if (p < bound) return static_cast<std::int32_t>(p);
  return -1;
}

LeadInResult FindLeadInEnd(CountWindow window, wave::SampleReader& reader, const wave::WaveHeader& header,
                           std::int32_t trigger_level) {
  LeadInResult result;
  result.trigger_start = FindTriggerStart(reader, header, trigger_level);
  const std::int32_t start =
      result.trigger_start == -1
          ? 0
          : static_cast<std::int32_t>(static_cast<std::uint32_t>(result.trigger_start) -
                                      header.data_start);
  const std::int64_t limit = DataIndexLimit(header, reader);
  window.last = start + 1;
  window.target = kLeadInTarget;
  // One source for all the walk's counts, which are many and short.
  const SampleSource source(reader);
  while (true) {
    window.first = window.last - 1;
    if (window.first >= limit) break;  // the data ended inside the lead-in
    window.last = window.first + (kLeadInWindow - 1);
    window = CountCrossings(window, source, header.data_start);
    if (window.last - window.first >= kSlowCycleSpan && window.cycles > kLeadInMinCycles) {
      result.found = true;
      break;
    }
  }
  result.window = window;
  return result;
}

}  // namespace taperix::faithful_decoder
