#include "robust_decoder/tone_correlator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace taperix::robust_decoder {

namespace {

// z * step, written out: std::complex's product checks each result for infinities and NaN, which
// cost as much as the rest of the loop below, and these unit turns never reach either.
std::complex<double> Turned(std::complex<double> z, std::complex<double> step) {
  return {z.real() * step.real() - z.imag() * step.imag(),
          z.real() * step.imag() + z.imag() * step.real()};
}

// The magnitude without std::abs: its overflow-safe hypot costs more than the rest of the
// measurement, and these sums are far from overflowing.
double Magnitude(std::complex<double> z) { return std::sqrt(std::norm(z)); }

}  // namespace

double ToneCorrelator::BitMargin(const ToneLevels& bit) const {
  if (rule_) return rule_->Margin(bit);
  const double sum = bit.high + bit.low;
  return sum > 0 ? (bit.high - bit.low) / sum : 0;
}

void ToneCorrelator::Load(std::span<const float> samples, std::int64_t origin, double sample_rate,
                          const TonePair& tones) {
  origin_ = origin;
  count_ = samples.size();
  high_scale_ = 2 / tones.high_gain;
  low_scale_ = 2 / tones.low_gain;
  high_turn_ = 2 * std::numbers::pi * tones.high_hz / sample_rate;
  low_turn_ = 2 * std::numbers::pi * tones.low_hz / sample_rate;
  sums_.resize(count_ + 1);
  const std::complex<double> high_step =
      std::polar(1.0, -2 * std::numbers::pi * tones.high_hz / sample_rate);
  const std::complex<double> low_step =
      std::polar(1.0, -2 * std::numbers::pi * tones.low_hz / sample_rate);
  std::complex<double> high_turn = 1, low_turn = 1;
  std::complex<double> high_sum = 0, low_sum = 0;
  sums_[0] = {};
  // Through plain pointers: this loop and the one in MeasureBits run for every sample and bit
  // of every frame tried, and the fuzzer builds them without the checks that the containers'
  // operators would bring back.
  const float* in = samples.data();
  for (std::size_t i = 0; i < count_; ++i) {
    const double x = in[i];
    high_sum += x * high_turn;
    low_sum += x * low_turn;
    sums_[i + 1] = {high_sum, low_sum};
    high_turn = Turned(high_turn, high_step);
    low_turn = Turned(low_turn, low_step);
  }
}

ToneCorrelator::RunningSums ToneCorrelator::At(double x) const {
  // Between two samples the running sums are taken to grow linearly. Positions outside the
  // loaded stretch hold its first or last sums.
  const double local = x - static_cast<double>(origin_);
  if (!(local > 0)) return sums_[0];
  if (local >= static_cast<double>(count_)) return sums_[count_];
  const auto i = static_cast<std::size_t>(local);
  const double fraction = local - static_cast<double>(i);
  const RunningSums& a = sums_[i];
  const RunningSums& b = sums_[i + 1];
  return {a.high + fraction * (b.high - a.high), a.low + fraction * (b.low - a.low)};
}

ToneLevels ToneCorrelator::Measure(double from, double to) const {
  const double length = to - from;
  if (length <= 0 || count_ == 0) return {};
  const RunningSums a = At(from);
  const RunningSums b = At(to);
  return {high_scale_ * Magnitude(b.high - a.high) / length,
          low_scale_ * Magnitude(b.low - a.low) / length};
}

void ToneCorrelator::MeasureBits(double start, double bit_length,
                                 std::span<ToneLevels> levels) const {
  if (bit_length <= 0 || count_ == 0) {
    std::fill(levels.begin(), levels.end(), ToneLevels{});
    return;
  }
  RunningSums a = At(start);
  ToneLevels* out = levels.data();
  const std::size_t count = levels.size();
  for (std::size_t k = 0; k < count; ++k) {
    const RunningSums b = At(start + static_cast<double>(k + 1) * bit_length);
    out[k] = {high_scale_ * Magnitude(b.high - a.high) / bit_length,
              low_scale_ * Magnitude(b.low - a.low) / bit_length};
    a = b;
  }
}

void ToneCorrelator::MeasureBitsComplex(double start, double bit_length, double anchor,
                                        std::span<ComplexLevels> levels) const {
  if (bit_length <= 0 || count_ == 0) {
    std::fill(levels.begin(), levels.end(), ComplexLevels{});
    return;
  }
  // The sums refer to the loaded origin; turned back to the anchor.
  const double offset = static_cast<double>(origin_) - anchor;
  const std::complex<double> high_back = std::polar(1.0, -high_turn_ * offset);
  const std::complex<double> low_back = std::polar(1.0, -low_turn_ * offset);
  RunningSums a = At(start);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const RunningSums b = At(start + static_cast<double>(k + 1) * bit_length);
    levels[k] = {high_scale_ / bit_length * (b.high - a.high) * high_back,
                 low_scale_ / bit_length * (b.low - a.low) * low_back};
    a = b;
  }
}

}  // namespace taperix::robust_decoder
