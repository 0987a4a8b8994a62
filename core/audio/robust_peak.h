// The level a signal's peaks reach, without letting a few clicks decide it.
#ifndef TAPERIX_AUDIO_ROBUST_PEAK_H_
#define TAPERIX_AUDIO_ROBUST_PEAK_H_

#include <cstddef>
#include <span>
#include <vector>

namespace taperix::audio {

// Splits the signal into short blocks and keeps each block's peak |x|. The robust peak is the
// level that the loudest blocks covering `loud_seconds` all reach: a click, a spike or a short
// burst fills only a few blocks and is outvoted, while a program's lead-in alone lasts longer,
// so the tape signal sets the level even when it fills a small part of a long, quiet recording
// (a percentile over all samples would then land in the silence).
class RobustPeak {
 public:
  RobustPeak(double sample_rate, double block_seconds = 0.02, double loud_seconds = 0.5);

  void Add(std::span<const float> samples);
  // 0 for silence; with less than loud_seconds of signal, the median block peak.
  double Value() const;

 private:
  std::size_t block_length_;
  std::size_t loud_blocks_;
  std::size_t filled_ = 0;
  float current_ = 0.0f;
  std::vector<float> block_peaks_;  // 4 bytes per block: 0.7 MB for an hour at 20 ms
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_ROBUST_PEAK_H_
