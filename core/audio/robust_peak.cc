/*
 * Cuts the incoming samples into blocks of equal length, keeps one peak for each, and picks the
 * result by rank among those peaks. An unfinished block is carried over between Add calls, so how
 * the caller slices the signal makes no difference. Value works on a copy and may be called
 * midway.
 */
#include "audio/robust_peak.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace taperix::audio {

RobustPeak::RobustPeak(double sample_rate, double block_seconds, double loud_seconds)
    : block_length_(
          std::max<std::size_t>(1, static_cast<std::size_t>(sample_rate * block_seconds))),
      loud_blocks_(
          std::max<std::size_t>(1, static_cast<std::size_t>(loud_seconds / block_seconds))) {}

void RobustPeak::Add(std::span<const float> samples) {
  for (float x : samples) {
    current_ = std::max(current_, std::fabs(x));
    if (++filled_ == block_length_) {
      block_peaks_.push_back(current_);
      current_ = 0.0f;
      filled_ = 0;
    }
  }
}

double RobustPeak::Value() const {
  std::vector<float> peaks = block_peaks_;
  if (filled_ > 0) peaks.push_back(current_);
  if (peaks.empty()) return 0.0;
  // The k-th largest block peak; a recording too short for k blocks gives its median.
  const std::size_t k = peaks.size() > 2 * loud_blocks_ ? loud_blocks_ : (peaks.size() + 1) / 2;
  // With 25 loud blocks, 60 peaks give k = 25 and 7 peaks give k = 4.
  const auto nth = peaks.begin() + static_cast<std::ptrdiff_t>(k - 1);
  std::nth_element(peaks.begin(), nth, peaks.end(), std::greater<>());
  return *nth;
}

}  // namespace taperix::audio
