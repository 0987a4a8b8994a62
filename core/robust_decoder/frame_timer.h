// Times the frames of a block: where the next one should start and how long its bits are.
//
// - The next frame is looked for kWideSearch bits either side of where it should start until
//   kSettlingFrames good frames have been read, and again after a bad one; kNarrowSearch then.
// - Once settled, a frame is read only part of the way (kTimingGain) towards where it seems to
//   start: noise then shifts the bits less, and a drifting speed is still followed.
// - A good frame that follows a good one corrects the bit length by part (kBitLengthGain) of its
//   timing error, within kMaxBitLengthChange of the lead-in's, so that the bit length follows
//   the frames through the whole block; a bad frame's start is only
//   predicted, and the timing runs on from it unchanged.
#ifndef TAPERIX_ROBUST_DECODER_FRAME_TIMER_H_
#define TAPERIX_ROBUST_DECODER_FRAME_TIMER_H_

#include "robust_decoder/frame_reader.h"
#include "robust_decoder/tone_correlator.h"

namespace taperix::robust_decoder {

inline constexpr double kWideSearch = 0.4;
inline constexpr double kNarrowSearch = 0.2;
inline constexpr int kSettlingFrames = 3;
inline constexpr double kTimingGain = 0.5;
inline constexpr double kBitLengthGain = 0.5;
// A tired motor drifts by up to 8 % either way over a program: the bits follow it that far from
// the lead-in's and a little more.
inline constexpr double kMaxBitLengthChange = 0.2;

class FrameTimer {
 public:
  // The block's first frame (a good one) starts at first_start; nominal_bit_length is the
  // lead-in's.
  void Start(double first_start, double nominal_bit_length);

  double bit_length() const { return bit_length_; }
  double next_start() const { return next_start_; }
  // Where the last frame that passed its checks starts; after a break, where the break's last
  // step starts on the grid the block goes on with (see ResumeAt).
  double last_good_start() const { return last_good_start_; }
  // How far either side of next_start the next frame is looked for.
  double search() const;
  // The stretch the next frame's reading needs: from a bit before the earliest start to the end
  // of the latest frame.
  double needs_from() const { return next_start_ - search() - bit_length_ - 2; }
  double needs_to() const { return next_start_ + search() + kBitsPerFrame * bit_length_ + 2; }

  // The next frame, from a correlator loaded at bit_length() over [needs_from, needs_to).
  FrameReading ReadNext(const ToneCorrelator& tones) const;

  // The frame read failed its checks, or the signal was lost there.
  void Missed();
  // The frame read passed its checks; it starts at start.
  void Found(double start);
  // The next frame starts at next_start after all (the one before was placed again).
  void MoveNext(double next_start) { next_start_ = next_start; }
  // After a break: the next frame starts at next_start, and the bad_run frames before it failed.
  // The frames after the break are the trusted grid from now on: should the next frame fail too,
  // a second break counts its steps from there, not again from the frame before the first break
  // (which would count the first break's steps twice and look for frames where the block already
  // went on).
  void ResumeAt(double next_start, int bad_run) {
    next_start_ = next_start;
    last_good_start_ = next_start - kBitsPerFrame * bit_length_;
    bad_run_ = bad_run;
  }

  int good_frames() const { return good_frames_; }
  int bad_run() const { return bad_run_; }  // frames in a row that failed

 private:
  double nominal_ = 0;
  double bit_length_ = 0;
  double next_start_ = 0;
  double last_good_start_ = 0;
  int good_frames_ = 0;
  int bad_run_ = 0;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_FRAME_TIMER_H_
