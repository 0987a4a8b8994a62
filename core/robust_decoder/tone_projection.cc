/*
 * Turns the levels of bits whose value is known beforehand into a rule for reading the rest. Sums,
 * sums of squares and a count are enough for a mean and its variance, so gathered bits can be
 * added to, faded or subtracted without going back to them. ProjectionOf does not test the balance
 * itself: a caller that wants a rule just for unbalanced tones asks OutOfBalance about the same
 * sums first.
 */
#include "robust_decoder/tone_projection.h"

#include <algorithm>
#include <cmath>

namespace taperix::robust_decoder {
namespace {

constexpr int kStopBits = format::kFrameBits - format::kFirstStopBit;

// The mean of some values, and the variance of that mean.
struct Mean {
  double value = 0;
  double variance = 0;
};
// Needs a count above 0. Levels 1 and 3 give sum 4, squares 10 and count 2: mean 2, spread 10 / 2
// - 4 = 1, variance of the mean 0.5.
Mean MeanOf(double sum, double squares, double count) {
  const double value = sum / count;
  // Rounding can leave this difference a little below 0, above all after a subtraction of sums,
  // and the square root in Apart would then be NaN.
  const double spread = std::max(0.0, squares / count - value * value);
  return {value, spread / count};
}
Mean HighMean(const LevelSums& sums) {
  return MeanOf(sums.sum.high, sums.squares.high, sums.count);
}
Mean LowMean(const LevelSums& sums) { return MeanOf(sums.sum.low, sums.squares.low, sums.count); }

bool Apart(const Mean& a, const Mean& b) {
  if (!(a.value > 0 && b.value > 0)) return false;
  const double error = std::sqrt(a.variance + b.variance);
  // Means of 0.30 and 0.20 lie 3.5 dB apart and pass the first test; their difference of 0.10
  // passes the second while the error is at most 0.02.
  return std::abs(20 * std::log10(a.value / b.value)) >= kImbalanceDb &&
         std::abs(a.value - b.value) >= kImbalanceSureness * error;
}

}  // namespace

void LevelSums::Add(const ToneLevels& bit) {
  sum.high += bit.high;
  sum.low += bit.low;
  squares.high += bit.high * bit.high;
  squares.low += bit.low * bit.low;
  count += 1;
}

// The factor is a weight, not a gain, so the squares take it once and the count takes it too: the
// mean stays, while its variance grows as the count shrinks.
void LevelSums::Scale(double factor) {
  sum = {sum.high * factor, sum.low * factor};
  squares = {squares.high * factor, squares.low * factor};
  count *= factor;
}

// Gives the bits added since earlier was copied from these same sums; a Scale in between would
// break that.
LevelSums LevelSums::operator-(const LevelSums& earlier) const {
  return {{sum.high - earlier.sum.high, sum.low - earlier.sum.low},
          {squares.high - earlier.squares.high, squares.low - earlier.squares.low},
          count - earlier.count};
}

void KnownBitSums::Add(std::span<const ToneLevels, format::kFrameBits> frame) {
  zeros.Add(frame[format::kStartBit]);
  for (int k = format::kFirstStopBit; k < format::kFrameBits; ++k) {
    ones.Add(frame[static_cast<std::size_t>(k)]);
  }
}

void KnownBitSums::Fade(double keep) {
  zeros.Scale(keep);
  ones.Scale(keep);
}

KnownBitSums KnownBitSums::operator-(const KnownBitSums& earlier) const {
  return {zeros - earlier.zeros, ones - earlier.ones};
}

double ToneProjection::Margin(const ToneLevels& bit) const {
  const double d = to_high * (bit.high - mid_high) + to_low * (bit.low - mid_low);
  return std::clamp(d, -1.0, 1.0);
}

bool OutOfBalance(const KnownBitSums& sums) {
  // A single value has no spread, so its error of 0 would pass any difference as sure.
  if (sums.zeros.count <= 1 || sums.ones.count <= 1) return false;
  return Apart(HighMean(sums.ones), LowMean(sums.zeros)) ||
         Apart(HighMean(sums.zeros), LowMean(sums.ones));
}

std::optional<ToneProjection> ProjectionOf(const KnownBitSums& sums, double min_frames) {
  if (sums.zeros.count < min_frames || sums.ones.count < kStopBits * min_frames) return {};
  const double zero_high = sums.zeros.sum.high / sums.zeros.count;
  const double zero_low = sums.zeros.sum.low / sums.zeros.count;
  const double one_high = sums.ones.sum.high / sums.ones.count;
  const double one_low = sums.ones.sum.low / sums.ones.count;
  const double dh = one_high - zero_high;
  const double dl = one_low - zero_low;
  // With dh 0.4 and dl -0.2 the scale is 0.2 and the direction (2, -1); the 1s' mean lies (0.2,
  // -0.1) from the middle and so reads 0.4 + 0.1 = 0.5.
  const double scale = (dh * dh + dl * dl) / (2 * kMeanMargin);
  // Put this way round, the test also turns away the NaN that empty sums give when min_frames is
  // 0.
  if (!(scale > 0)) return {};
  ToneProjection projection;
  projection.to_high = dh / scale;
  projection.to_low = dl / scale;
  projection.mid_high = (one_high + zero_high) / 2;
  projection.mid_low = (one_low + zero_low) / 2;
  return projection;
}

}  // namespace taperix::robust_decoder
