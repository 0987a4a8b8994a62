#include "robust_decoder/decimator.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace taperix::robust_decoder {
namespace {

// The working rate aimed at: the highest tone at the fastest speed (2400 Hz * 1.2) stays well
// below half of it, and the noise that folds onto the tones comes from far outside them.
constexpr double kWorkingRate = 11000.0;
constexpr int kTapsPerFactor = 8;

// Dot product with independent partial sums, which the compiler turns into vector code.
float Dot(const float* a, const float* b, int n) {
  float partial[8] = {};
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    for (int k = 0; k < 8; ++k) partial[k] += a[i + k] * b[i + k];
  }
  float sum = 0;
  for (; i < n; ++i) sum += a[i] * b[i];
  for (float p : partial) sum += p;
  return sum;
}

}  // namespace

Decimator::Decimator(double input_rate)
    : factor_(std::max(1, static_cast<int>(input_rate / kWorkingRate))),
      input_rate_(input_rate),
      output_rate_(input_rate / factor_),
      half_(factor_ > 1 ? kTapsPerFactor * factor_ / 2 : 0) {
  // A Hamming-windowed sinc cut off at half the output rate, normalised to a gain of 1 at 0 Hz.
  const int length = 2 * half_ + 1;
  taps_.resize(static_cast<std::size_t>(length));
  double sum = 0;
  for (int n = 0; n < length; ++n) {
    const double x = static_cast<double>(n - half_) / factor_;
    const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double window =
        length > 1 ? 0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / (length - 1)) : 1.0;
    taps_[static_cast<std::size_t>(n)] = static_cast<float>(sinc * window);
    sum += sinc * window;
  }
  for (float& tap : taps_) tap = static_cast<float>(tap / sum);
  // Output 0 is centred on input 0: the taps before it read zeros.
  history_.assign(static_cast<std::size_t>(half_), 0.0f);
}

void Decimator::Process(std::span<const float> input, std::vector<float>& out) {
  if (factor_ == 1) {
    out.insert(out.end(), input.begin(), input.end());
    inputs_ += static_cast<std::int64_t>(input.size());
    next_output_ = inputs_;
    return;
  }
  history_.insert(history_.end(), input.begin(), input.end());
  inputs_ += static_cast<std::int64_t>(input.size());
  const int length = 2 * half_ + 1;
  std::size_t offset = 0;  // history_ index of the next output's first tap
  while (offset + static_cast<std::size_t>(length) <= history_.size()) {
    out.push_back(Dot(taps_.data(), history_.data() + offset, length));
    offset += static_cast<std::size_t>(factor_);
    ++next_output_;
  }
  history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void Decimator::Flush(std::vector<float>& out) {
  if (factor_ == 1) return;
  const std::int64_t wanted = (inputs_ + factor_ - 1) / factor_;  // outputs centred on input
  const std::vector<float> zeros(static_cast<std::size_t>(half_ + factor_), 0.0f);
  const std::int64_t inputs = inputs_;
  std::vector<float> tail;
  Process(zeros, tail);
  inputs_ = inputs;
  const std::int64_t keep =
      std::clamp<std::int64_t>(wanted - (next_output_ - static_cast<std::int64_t>(tail.size())), 0,
                               static_cast<std::int64_t>(tail.size()));
  out.insert(out.end(), tail.begin(), tail.begin() + keep);
  next_output_ = wanted;
}

double Decimator::GainAt(double hz) const {
  std::complex<double> sum = 0;
  const double omega = 2 * std::numbers::pi * hz / input_rate_;
  for (std::size_t n = 0; n < taps_.size(); ++n) {
    sum += static_cast<double>(taps_[n]) * std::polar(1.0, -omega * static_cast<double>(n));
  }
  return std::abs(sum);
}

}  // namespace taperix::robust_decoder
