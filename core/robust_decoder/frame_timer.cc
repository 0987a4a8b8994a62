/*
 * Predicts where each frame of a block begins and lets the frames read correct that prediction.
 * Start comes first, since the distances scale with the bit length it sets. ReadNext leaves the
 * state as it is; Found or Missed then moves the prediction on by a frame.
 */
#include "robust_decoder/frame_timer.h"

#include <algorithm>

namespace taperix::robust_decoder {

void FrameTimer::Start(double first_start, double nominal_bit_length) {
  nominal_ = nominal_bit_length;
  bit_length_ = nominal_bit_length;
  next_start_ = first_start + kBitsPerFrame * bit_length_;
  last_good_start_ = first_start;
  good_frames_ = 1;
  bad_run_ = 0;
}

double FrameTimer::search() const {
  return (good_frames_ < kSettlingFrames || bad_run_ > 0 ? kWideSearch : kNarrowSearch) *
         bit_length_;
}

FrameReading FrameTimer::ReadNext(const ToneCorrelator& tones) const {
  const FrameReading frame = FindFrame(tones, next_start_, bit_length_, search());
  if (good_frames_ < kSettlingFrames || bad_run_ > 0) return frame;
  // A frame found 4 samples late is read 2 samples late.
  return ReadFrame(tones, next_start_ + kTimingGain * (frame.start - next_start_), bit_length_);
}

void FrameTimer::Missed() {
  ++bad_run_;
  next_start_ += kBitsPerFrame * bit_length_;
}

void FrameTimer::Found(double start) {
  // After a miss the error has built up over several frames, so dividing it by one frame's bits
  // would overcorrect.
  if (bad_run_ == 0) {
    // Follows a tape whose speed drifts: the bit length takes up part of each frame's error.
    const double error = start - next_start_;
    bit_length_ =
        std::clamp(bit_length_ + kBitLengthGain * error / kBitsPerFrame,
                   nominal_ * (1 - kMaxBitLengthChange), nominal_ * (1 + kMaxBitLengthChange));
  }
  bad_run_ = 0;
  ++good_frames_;
  last_good_start_ = start;
  next_start_ = start + kBitsPerFrame * bit_length_;
}

}  // namespace taperix::robust_decoder
