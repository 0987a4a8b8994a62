// Follows a lead-in once it has been found: whether its high tone is still heard as the search for
// the start bit moves through it. The tone counts as heard at a place while, over the kLeadInBits
// bits before it, it is kLeadInPresent as strong as where the lead-in was confirmed and twice as
// strong as the low tone; it is gone once it has not been heard for kLeadInGoneBits bits.
#ifndef TAPERIX_ROBUST_DECODER_LEAD_IN_FOLLOWER_H_
#define TAPERIX_ROBUST_DECODER_LEAD_IN_FOLLOWER_H_

#include "robust_decoder/tone_correlator.h"

namespace taperix::robust_decoder {

inline constexpr int kLeadInBits = 4;
inline constexpr double kLeadInPresent = 0.4;
inline constexpr double kLeadInGoneBits = 4;

// Both tones over the kLeadInBits bits before position, measured bit by bit and averaged: over a
// longer stretch a tape running off speed would turn the tone away from the correlator's and seem
// to weaken it. tones must hold those bits.
ToneLevels BitsBefore(const ToneCorrelator& tones, double position, double bit_length);

class LeadInFollower {
 public:
  // Starts where the lead-in surely is: its level over the bits before `heard` is the measure.
  void Start(const ToneCorrelator& tones, double heard, double bit_length);

  // Listens over the bits before position; returns what it heard there.
  ToneLevels Listen(const ToneCorrelator& tones, double position, double bit_length);

  // Counts the tone as heard at position, so that it must be heard again soon after.
  void HeardAt(double position) { last_heard_ = position; }

  double last_heard() const { return last_heard_; }
  // The high tone's level where the lead-in was confirmed.
  double level() const { return level_; }
  bool GoneAt(double position, double bit_length) const {
    return position - last_heard_ > kLeadInGoneBits * bit_length;
  }

 private:
  double level_ = 0;
  double last_heard_ = 0;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_LEAD_IN_FOLLOWER_H_
