#include "robust_decoder/tone_projection.h"

#include <algorithm>
#include <cmath>

namespace taperix::robust_decoder {
namespace {

constexpr int kStopBits = format::kFrameBits - format::kFirstStopBit;

bool Apart(double a, double b) {
  return a > 0 && b > 0 && std::abs(20 * std::log10(a / b)) >= kImbalanceDb;
}

}  // namespace

void KnownBitSums::Add(std::span<const ToneLevels, format::kFrameBits> frame) {
  const ToneLevels& start = frame[format::kStartBit];
  zeros.high += start.high;
  zeros.low += start.low;
  zero_count += 1;
  for (int k = format::kFirstStopBit; k < format::kFrameBits; ++k) {
    const ToneLevels& stop = frame[static_cast<std::size_t>(k)];
    ones.high += stop.high;
    ones.low += stop.low;
    one_count += 1;
  }
}

void KnownBitSums::Fade(double keep) {
  zeros.high *= keep;
  zeros.low *= keep;
  ones.high *= keep;
  ones.low *= keep;
  zero_count *= keep;
  one_count *= keep;
}

KnownBitSums KnownBitSums::operator-(const KnownBitSums& earlier) const {
  KnownBitSums difference;
  difference.zeros = {zeros.high - earlier.zeros.high, zeros.low - earlier.zeros.low};
  difference.ones = {ones.high - earlier.ones.high, ones.low - earlier.ones.low};
  difference.zero_count = zero_count - earlier.zero_count;
  difference.one_count = one_count - earlier.one_count;
  return difference;
}

double ToneProjection::Margin(const ToneLevels& bit) const {
  const double d = to_high * (bit.high - mid_high) + to_low * (bit.low - mid_low);
  return std::clamp(d, -1.0, 1.0);
}

bool OutOfBalance(const KnownBitSums& sums) {
  if (sums.zero_count <= 0 || sums.one_count <= 0) return false;
  const double on_high = sums.ones.high / sums.one_count;
  const double off_low = sums.ones.low / sums.one_count;
  const double on_low = sums.zeros.low / sums.zero_count;
  const double off_high = sums.zeros.high / sums.zero_count;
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
