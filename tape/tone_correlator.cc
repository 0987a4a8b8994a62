#include "tape/tone_correlator.h"

#include <cmath>
#include <numbers>

namespace taperix::tape {

void ToneCorrelator::Load(std::span<const float> samples, std::int64_t origin, double sample_rate,
                          const TonePair& tones) {
  origin_ = origin;
  count_ = samples.size();
  high_scale_ = 2 / tones.high_gain;
  low_scale_ = 2 / tones.low_gain;
  high_sums_.resize(count_ + 1);
  low_sums_.resize(count_ + 1);
  const std::complex<double> high_step =
      std::polar(1.0, -2 * std::numbers::pi * tones.high_hz / sample_rate);
  const std::complex<double> low_step =
      std::polar(1.0, -2 * std::numbers::pi * tones.low_hz / sample_rate);
  std::complex<double> high_turn = 1, low_turn = 1;
  std::complex<double> high_sum = 0, low_sum = 0;
  high_sums_[0] = low_sums_[0] = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const double x = samples[i];
    high_sum += x * high_turn;
    low_sum += x * low_turn;
    high_sums_[i + 1] = high_sum;
    low_sums_[i + 1] = low_sum;
    high_turn *= high_step;
    low_turn *= low_step;
  }
}

std::complex<double> ToneCorrelator::At(const std::vector<std::complex<double>>& sums,
                                        double x) const {
  // Between two samples the running sum is taken to grow linearly. Positions outside the loaded
  // stretch hold its first or last sum.
  const double local = x - static_cast<double>(origin_);
  if (!(local > 0)) return sums[0];
  if (local >= static_cast<double>(count_)) return sums[count_];
  const auto i = static_cast<std::size_t>(local);
  const double fraction = local - static_cast<double>(i);
  return sums[i] + fraction * (sums[i + 1] - sums[i]);
}

ToneLevels ToneCorrelator::Measure(double from, double to) const {
  const double length = to - from;
  if (length <= 0 || count_ == 0) return {};
  // The magnitude without std::abs: its overflow-safe hypot costs more than the rest of the
  // measurement, and these sums are far from overflowing.
  const auto magnitude = [](std::complex<double> z) { return std::sqrt(std::norm(z)); };
  return {high_scale_ * magnitude(At(high_sums_, to) - At(high_sums_, from)) / length,
          low_scale_ * magnitude(At(low_sums_, to) - At(low_sums_, from)) / length};
}

}  // namespace taperix::tape
