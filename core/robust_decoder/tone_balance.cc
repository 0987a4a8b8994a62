/*
 * Reads a troubled block's bits a second time, judging each against the levels that the known bits
 * of nearby frames show. The tones of each frame are measured once and summed into running totals,
 * and a window of those totals gives each frame its own projection. Lost frames keep their place
 * but add no levels and are not read again.
 */
#include "robust_decoder/tone_balance.h"

#include <algorithm>
#include <array>

#include "format/frame.h"
#include "robust_decoder/block_check.h"
#include "robust_decoder/block_frames.h"
#include "robust_decoder/tone_projection.h"

namespace taperix::robust_decoder {
namespace {

using FrameLevels = std::array<ToneLevels, format::kFrameBits>;

// The frames' known bits summed up to each frame, so that the sums over any run of frames cost two
// lookups.
std::vector<KnownBitSums> SumKnownBits(const std::vector<FrameLevels>& levels,
                                       const std::vector<BlockFrame>& frames) {
  std::vector<KnownBitSums> sums(levels.size() + 1);
  for (std::size_t f = 0; f < levels.size(); ++f) {
    sums[f + 1] = sums[f];
    // A lost frame still gets an entry, equal to the one before, so indexes match the frames.
    if (!frames[f].lost) sums[f + 1].Add(levels[f]);
  }
  return sums;
}

std::optional<ToneProjection> ProjectionAround(const std::vector<KnownBitSums>& sums,
                                               std::size_t frame) {
  const std::size_t count = sums.size() - 1;
  // The index is unsigned, so subtracting near the block's start would wrap round without this
  // test.
  const std::size_t first = frame > kBalanceFrames ? frame - kBalanceFrames : 0;
  const std::size_t end = std::min(count, frame + kBalanceFrames + 1);
  return ProjectionOf(sums[end] - sums[first], 4);
}

}  // namespace

bool ReadWithToneBalance(WorkingSignal& signal, std::vector<BlockFrame>& frames,
                         double bit_length) {
  if (frames.empty()) return false;
  const int failed = FailedFrames(frames);
  if (!IsTroubled(frames, failed)) return false;

  const std::vector<double> starts = WorkingStarts(frames, signal);
  const double from = std::max(starts.front() - 1, static_cast<double>(signal.first()));
  // Reaches one bit past the end of the frame that starts last, wherever it stands in the list.
  const double to =
      *std::max_element(starts.begin(), starts.end()) + (format::kFrameBits + 1) * bit_length;
  const ToneCorrelator& tones = signal.Load(from, to, bit_length);
  std::vector<FrameLevels> levels(frames.size());
  for (std::size_t f = 0; f < frames.size(); ++f) {
    if (!frames[f].lost) tones.MeasureBits(starts[f], bit_length, levels[f]);
  }
  const std::vector<KnownBitSums> sums = SumKnownBits(levels, frames);
  if (!OutOfBalance(sums.back())) return false;

  // Work on a copy, so that a rejected reading leaves the caller's frames untouched.
  std::vector<BlockFrame> read_again = frames;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    if (read_again[f].lost) continue;
    const std::optional<ToneProjection> projection = ProjectionAround(sums, f);
    if (!projection) continue;
    std::array<double, format::kFrameBits> margins;
    for (std::size_t k = 0; k < margins.size(); ++k) margins[k] = projection->Margin(levels[f][k]);
    ReadBitsAgain(read_again[f], margins);
  }
  // At least a quarter of the failures must go: from 8 failed frames, 6 are accepted (24 against
  // 24) but 7 are not (28 against 24).
  if (4 * FailedFrames(read_again) > 3 * failed) return false;
  frames = std::move(read_again);
  return true;
}

}  // namespace taperix::robust_decoder
