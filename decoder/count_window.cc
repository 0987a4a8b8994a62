#include "decoder/count_window.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace taperix {
namespace {

// Samples per window of the lead-in walk.
constexpr std::int32_t kLeadInWindow = 16;
constexpr std::int32_t kLeadInTarget = 3;
// The walk ends on the first cycle spanning this many samples or more ...
constexpr std::int32_t kSlowCycleSpan = 7;
// ... once more than this many upward crossings have been counted.
constexpr std::int32_t kLeadInMinCycles = 50;

std::uint32_t AbsolutePosition(const TWaveHeader& header, std::int64_t index) {
  // Positions wrap like the 32-bit header fields they are built from.
  return header.DataStart + static_cast<std::uint32_t>(index);
}

// One past the last data index worth walking: the end of the data as the header gives it, but
// never past what the file really holds.
std::int64_t DataIndexLimit(const TWaveHeader& header, const SampleReader& reader) {
  const std::uint64_t length = reader.Length();
  const std::uint64_t in_file = length > header.DataStart ? length - header.DataStart : 0;
  // Keeps the window arithmetic inside 32 bits even for a file larger than 2 GiB.
  constexpr std::uint64_t kIndexCap = std::numeric_limits<std::int32_t>::max() - 1024;
  return static_cast<std::int64_t>(std::min({std::uint64_t{header.DataSize}, in_file, kIndexCap}));
}

}  // namespace

TCountWindow CountCrossings(TCountWindow window, SampleReader& reader, const TWaveHeader& header) {
  if (window.Last < window.First) {
    window.Last = window.First;
    return window;
  }
  bool above = true;  // every count starts afresh, whatever the signal did before
  std::int32_t crossings = 0;
  for (std::int64_t i = window.First; i <= window.Last; ++i) {
    const std::uint16_t v = reader.ReadSample(AbsolutePosition(header, i));
    if (above) {
      if (v > kMidLevel) continue;
      above = false;
    } else {
      if (v < kMidLevel) continue;
      above = true;
      ++window.Cycles;
    }
    ++crossings;
    if (crossings == window.Target) {
      window.Last = static_cast<std::int32_t>(i);
      return window;
    }
  }
  window.Last = static_cast<std::int32_t>(std::int64_t{window.Last} + 1);
  return window;
}

std::int32_t FindTriggerStart(SampleReader& reader, const TWaveHeader& header,
                              std::int32_t trigger_level) {
  const std::uint64_t header_end = header.DataEnd;
  // Past the end of the file nothing can be read, so the search stops there rather than
  // failing one read after the other up to what a lying header claims.
  const std::uint64_t end = std::min(header_end, reader.Length());
  std::uint64_t p = header.DataStart;
  bool hit = false;
  for (; p < end; ++p) {
    const int v = reader.ReadSample(static_cast<std::uint32_t>(p));
    if (std::abs(v - static_cast<int>(kMidLevel)) >= trigger_level) {
      hit = true;
      break;
    }
  }
  // Where the search over the header's whole range would have stopped without a hit.
  if (!hit) p = std::max<std::uint64_t>(header.DataStart, header_end);
  // The last sample of the data never counts as a trigger point. The bound wraps like the
  // header fields: with DataStart and DataSize both 0 it is the largest value.
  const std::uint32_t bound = header.DataStart + header.DataSize - 1u;
  if (p < bound) return static_cast<std::int32_t>(p);
  return -1;
}

LeadInResult SyncLeadIn(TCountWindow window, SampleReader& reader, const TWaveHeader& header,
                        std::int32_t trigger_level) {
  LeadInResult result;
  result.trigger_start = FindTriggerStart(reader, header, trigger_level);
  const std::int32_t start =
      result.trigger_start == -1
          ? 0
          : static_cast<std::int32_t>(static_cast<std::uint32_t>(result.trigger_start) -
                                      header.DataStart);
  const std::int64_t limit = DataIndexLimit(header, reader);
  window.Last = start + 1;
  window.Target = kLeadInTarget;
  while (true) {
    window.First = window.Last - 1;
    if (window.First >= limit) break;  // the data ended inside the lead-in
    window.Last = window.First + (kLeadInWindow - 1);
    window = CountCrossings(window, reader, header);
    if (window.Last - window.First >= kSlowCycleSpan && window.Cycles > kLeadInMinCycles) {
      result.found = true;
      break;
    }
  }
  result.window = window;
  return result;
}

std::string TriggerStatusText(std::int32_t trigger_start) {
  return "TriggerStartPos : " + std::to_string(trigger_start);
}

}  // namespace taperix
