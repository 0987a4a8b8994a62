/*
 * Filters samples in place with one second-order recursive section. Process keeps the last two
 * inputs and outputs between calls, so a recording may be cut anywhere but must pass through one
 * instance in order.
 */
#include "robust_decoder/high_pass.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace taperix::robust_decoder {

HighPass::HighPass(double sample_rate, double corner_hz) : sample_rate_(sample_rate) {
  // Bilinear transform of the analogue Butterworth prototype (quality 1/sqrt 2).
  const double k = std::tan(std::numbers::pi * corner_hz / sample_rate);
  const double q = std::numbers::sqrt2 / 2;
  const double norm = 1 / (1 + k / q + k * k);
  b0_ = norm;
  // The three b terms sum to zero, which is what removes a constant offset.
  b1_ = -2 * norm;
  b2_ = norm;
  a1_ = 2 * (k * k - 1) * norm;
  a2_ = (1 - k / q + k * k) * norm;
}

void HighPass::Process(std::span<float> samples) {
  double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
  for (float& sample : samples) {
    const double x = sample;
    const double y = b0_ * x + b1_ * x1 + b2_ * x2 - a1_ * y1 - a2_ * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    sample = static_cast<float>(y);
  }
  x1_ = x1;
  x2_ = x2;
  y1_ = y1;
  y2_ = y2;
}

double HighPass::GainAt(double hz) const {
  // A delay of one sample at this frequency, hence the negative angle.
  const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * hz / sample_rate_);
  return std::abs((b0_ + b1_ * z + b2_ * z * z) / (1.0 + a1_ * z + a2_ * z * z));
}

}  // namespace taperix::robust_decoder
