#include "robust_decoder/lead_in_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace taperix::robust_decoder {
namespace {

// Short enough that the phase step from block to block tells tones up to 600 Hz either side of
// the centre apart, the whole range of lead-in frequencies.
constexpr double kBlockSeconds = 0.0008;
constexpr double kWindowSeconds = 0.03;
// A tone in noise keeps the phase step from block to block; noise alone gives about 0.2 here.
constexpr double kMinCoherence = 0.35;
// Every window of a lead-in lies this close to the mean of the run, which lets wow through and
// stops a sweep.
constexpr double kSteadiness = 0.05;
// In heavy noise a window of a real lead-in now and then looks unsteady; the run goes on over
// this many such windows in a row (they do not count towards its length).
constexpr int kMaxMisses = 2;
// Only a run this long is taken for a tone that may miss a window: a shorter one may be noise.
constexpr int kMinWindowsToMiss = 4;

}  // namespace

LeadInDetector::LeadInDetector(double sample_rate, double min_seconds, double lowest_hz,
                               double highest_hz)
    : sample_rate_(sample_rate),
      centre_hz_((lowest_hz + highest_hz) / 2),
      lowest_hz_(lowest_hz),
      highest_hz_(highest_hz),
      block_(std::max(4, static_cast<int>(sample_rate * kBlockSeconds))),
      window_blocks_(static_cast<int>(std::lround(kWindowSeconds * sample_rate / block_))) {
  const double window_seconds = static_cast<double>(window_blocks_ * block_) / sample_rate;
  min_windows_ = std::max(2, static_cast<int>(std::ceil(min_seconds / window_seconds)));
  const double omega = 2 * std::numbers::pi * centre_hz_ / sample_rate;
  for (int i = 0; i < block_; ++i) {
    mix_re_.push_back(static_cast<float>(std::cos(omega * i)));
    mix_im_.push_back(static_cast<float>(-std::sin(omega * i)));
  }
  block_turn_ = std::polar(1.0, -omega * block_);
}

void LeadInDetector::Restart(std::int64_t position) {
  position_ = position;
  in_block_ = 0;
  sum_re_ = sum_im_ = 0;
  StartWindow();
  run_windows_ = 0;
  run_misses_ = 0;
  run_frequency_sum_ = 0;
}

void LeadInDetector::StartWindow() {
  window_first_ = position_;
  previous_block_ = 0;
  blocks_ = 0;
  lag_sum_ = 0;
  power_sum_ = 0;
  block_powers_.clear();
}

std::optional<LeadInFound> LeadInDetector::Consume(std::span<const float> samples) {
  std::size_t i = 0;
  while (i < samples.size()) {
    // The rest of this block, or of the samples.
    const std::size_t n =
        std::min(samples.size() - i, static_cast<std::size_t>(block_ - in_block_));
    float re = sum_re_, im = sum_im_;
    const float* x = samples.data() + i;
    const float* c = mix_re_.data() + in_block_;
    const float* s = mix_im_.data() + in_block_;
    for (std::size_t k = 0; k < n; ++k) {
      re += x[k] * c[k];
      im += x[k] * s[k];
    }
    sum_re_ = re;
    sum_im_ = im;
    in_block_ += static_cast<int>(n);
    i += n;
    position_ += static_cast<std::int64_t>(n);
    if (in_block_ == block_) {
      EndBlock();
      if (blocks_ == window_blocks_) {
        if (auto found = EndWindow()) return found;
      }
    }
  }
  return std::nullopt;
}

void LeadInDetector::EndBlock() {
  const std::complex<double> current(sum_re_, sum_im_);
  if (blocks_ > 0) lag_sum_ += current * std::conj(previous_block_);
  power_sum_ += std::norm(current);
  block_powers_.push_back(std::norm(current));
  previous_block_ = current;
  ++blocks_;
  in_block_ = 0;
  sum_re_ = sum_im_ = 0;
}

std::optional<LeadInFound> LeadInDetector::EndWindow() {
  bool good = false;
  double frequency = 0;
  // Digital silence has no power at all and no frequency.
  if (power_sum_ > 1e-20) {
    const double coherence = std::abs(lag_sum_) / power_sum_;
    // Each block's sum is taken against the centre tone's phase at the block's own start; turning
    // back by the centre tone's advance over one block leaves the offset from the centre.
    const double offset_hz =
        std::arg(lag_sum_ * block_turn_) * sample_rate_ / (2 * std::numbers::pi * block_);
    frequency = centre_hz_ + offset_hz;
    good = coherence >= kMinCoherence && frequency >= lowest_hz_ && frequency <= highest_hz_;
  }
  const double mean = run_windows_ > 0 ? run_frequency_sum_ / run_windows_ : frequency;
  const bool fits = good && run_windows_ > 0 && std::abs(frequency - mean) <= kSteadiness * mean;
  if (run_windows_ >= kMinWindowsToMiss && !fits && ++run_misses_ <= kMaxMisses) {
    StartWindow();
    return std::nullopt;
  }
  if (!fits) {
    run_windows_ = 0;
    run_frequency_sum_ = 0;
    run_first_ = ToneStart();
  }
  run_misses_ = 0;
  StartWindow();
  if (!good) return std::nullopt;
  ++run_windows_;
  run_frequency_sum_ += frequency;
  if (run_windows_ < min_windows_) return std::nullopt;
  LeadInFound found{run_first_, position_, run_frequency_sum_ / run_windows_};
  run_windows_ = 0;
  run_misses_ = 0;
  run_frequency_sum_ = 0;
  return found;
}

std::int64_t LeadInDetector::ToneStart() const {
  double strongest = 0;
  for (double power : block_powers_) strongest = std::max(strongest, power);
  std::size_t first = 0;
  while (first + 1 < block_powers_.size() && block_powers_[first] < strongest / 4) ++first;
  return window_first_ + static_cast<std::int64_t>(first) * block_;
}

}  // namespace taperix::robust_decoder
