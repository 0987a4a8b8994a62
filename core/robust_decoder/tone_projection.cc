#include "robust_decoder/tone_projection.h"

#include <algorithm>
#include <cmath>

namespace taperix::robust_decoder {
namespace {

constexpr int kStopBits = format::kFrameBits - format::kFirstStopBit;

// The mean and the variance of the mean of count values with this sum and sum of squares.
struct Mean {
  double value = 0;
  double variance = 0;
};
Mean MeanOf(double sum, double squares, double count) {
  const double value = sum / count;
  const double spread = std::max(0.0, squares / count - value * value);
  return {value, spread / count};
}

bool Apart(const Mean& a, const Mean& b) {
  if (!(a.value > 0 && b.value > 0)) return false;
  const double error = std::sqrt(a.variance + b.variance);
  return std::abs(20 * std::log10(a.value / b.value)) >= kImbalanceDb &&
         std::abs(a.value - b.value) >= kImbalanceSureness * error;
}

}  // namespace

void KnownBitSums::Add(std::span<const ToneLevels, format::kFrameBits> frame) {
  const ToneLevels& start = frame[format::kStartBit];
  zeros.high += start.high;
  zeros.low += start.low;
  zero_squares.high += start.high * start.high;
  zero_squares.low += start.low * start.low;
  zero_count += 1;
  for (int k = format::kFirstStopBit; k < format::kFrameBits; ++k) {
    const ToneLevels& stop = frame[static_cast<std::size_t>(k)];
    ones.high += stop.high;
    ones.low += stop.low;
    one_squares.high += stop.high * stop.high;
    one_squares.low += stop.low * stop.low;
    one_count += 1;
  }
}

void KnownBitSums::Fade(double keep) {
  for (ToneLevels* sum : {&zeros, &ones, &zero_squares, &one_squares}) {
    sum->high *= keep;
    sum->low *= keep;
  }
  zero_count *= keep;
  one_count *= keep;
}

KnownBitSums KnownBitSums::operator-(const KnownBitSums& earlier) const {
  KnownBitSums difference;
  difference.zeros = {zeros.high - earlier.zeros.high, zeros.low - earlier.zeros.low};
  difference.ones = {ones.high - earlier.ones.high, ones.low - earlier.ones.low};
  difference.zero_squares = {zero_squares.high - earlier.zero_squares.high,
                             zero_squares.low - earlier.zero_squares.low};
  difference.one_squares = {one_squares.high - earlier.one_squares.high,
                            one_squares.low - earlier.one_squares.low};
  difference.zero_count = zero_count - earlier.zero_count;
  difference.one_count = one_count - earlier.one_count;
  return difference;
}

double ToneProjection::Margin(const ToneLevels& bit) const {
  const double d = to_high * (bit.high - mid_high) + to_low * (bit.low - mid_low);
  return std::clamp(d, -1.0, 1.0);
}

bool OutOfBalance(const KnownBitSums& sums) {
  if (sums.zero_count <= 1 || sums.one_count <= 1) return false;
  const Mean on_high = MeanOf(sums.ones.high, sums.one_squares.high, sums.one_count);
  const Mean off_low = MeanOf(sums.ones.low, sums.one_squares.low, sums.one_count);
  const Mean on_low = MeanOf(sums.zeros.low, sums.zero_squares.low, sums.zero_count);
  const Mean off_high = MeanOf(sums.zeros.high, sums.zero_squares.high, sums.zero_count);
  return Apart(on_high, on_low) || Apart(off_high, off_low);
}

std::optional<ToneProjection> ProjectionOf(const KnownBitSums& sums, double min_frames) {
  if (sums.zero_count < min_frames || sums.one_count < kStopBits * min_frames) return {};
  const double zero_high = sums.zeros.high / sums.zero_count;
  const double zero_low = sums.zeros.low / sums.zero_count;
  const double one_high = sums.ones.high / sums.one_count;
  const double one_low = sums.ones.low / sums.one_count;
  const double dh = one_high - zero_high;
  const double dl = one_low - zero_low;
  const double scale = (dh * dh + dl * dl) / (2 * kMeanMargin);
  if (!(scale > 0)) return {};
  ToneProjection projection;
  projection.to_high = dh / scale;
  projection.to_low = dl / scale;
  projection.mid_high = (one_high + zero_high) / 2;
  projection.mid_low = (one_low + zero_low) / 2;
  return projection;
}

}  // namespace taperix::robust_decoder
