// The working-rate samples between the oldest one a stage still needs and the newest, numbered
// from the start of the recording. Memory stays bounded however long the recording is.
#ifndef TAPERIX_ROBUST_DECODER_SAMPLE_STORE_H_
#define TAPERIX_ROBUST_DECODER_SAMPLE_STORE_H_

#include <cstdint>
#include <span>
#include <vector>

namespace taperix::robust_decoder {

class SampleStore {
 public:
  void Append(std::span<const float> samples);

  // The samples [from, to), clipped to what is held.
  std::span<const float> View(std::int64_t from, std::int64_t to) const;

  // Lets go of the samples before position.
  void DropBefore(std::int64_t position);

  std::int64_t first() const { return first_; }
  std::int64_t end() const { return first_ + static_cast<std::int64_t>(samples_.size()); }

 private:
  std::int64_t first_ = 0;
  std::vector<float> samples_;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_SAMPLE_STORE_H_
