/*
 * Holds a sliding stretch of the recording in one vector, addressed by absolute sample number.
 * Append and DropBefore may move the samples, so a span from View must not be used after either.
 */
#include "robust_decoder/sample_store.h"

#include <algorithm>

namespace taperix::robust_decoder {

void SampleStore::Append(std::span<const float> samples) {
  samples_.insert(samples_.end(), samples.begin(), samples.end());
}

std::span<const float> SampleStore::View(std::int64_t from, std::int64_t to) const {
  // Clamping to against the clamped from makes a reversed or outside range an empty span.
  from = std::clamp(from, first_, end());
  to = std::clamp(to, from, end());
  return std::span<const float>(samples_).subspan(static_cast<std::size_t>(from - first_),
                                                  static_cast<std::size_t>(to - from));
}

void SampleStore::DropBefore(std::int64_t position) {
  // Moving the kept samples down costs little when it happens only once they are outnumbered.
  const std::int64_t drop = std::min(position, end()) - first_;
  // Of 1000 samples held, 499 droppable ones stay but 500 go.
  if (drop <= 0 || drop < static_cast<std::int64_t>(samples_.size()) / 2) return;
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(drop));
  first_ += drop;
}

}  // namespace taperix::robust_decoder
