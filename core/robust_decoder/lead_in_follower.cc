/*
 * Measures the high tone before a position and remembers the last place it was strong enough.
 * Start must come before Listen: it sets the level Listen compares with, and Listen leaves that
 * level alone, so a fading lead-in does not lower its own threshold.
 */
#include "robust_decoder/lead_in_follower.h"

#include <array>

namespace taperix::robust_decoder {

ToneLevels BitsBefore(const ToneCorrelator& tones, double position, double bit_length) {
  std::array<ToneLevels, kLeadInBits> bits;
  tones.MeasureBits(position - kLeadInBits * bit_length, bit_length, bits);
  ToneLevels sum;
  for (const ToneLevels& bit : bits) {
    sum.high += bit.high / kLeadInBits;
    sum.low += bit.low / kLeadInBits;
  }
  return sum;
}

void LeadInFollower::Start(const ToneCorrelator& tones, double heard, double bit_length) {
  level_ = BitsBefore(tones, heard, bit_length).high;
  last_heard_ = heard;
}

ToneLevels LeadInFollower::Listen(const ToneCorrelator& tones, double position, double bit_length) {
  const ToneLevels before = BitsBefore(tones, position, bit_length);
  // With a level of 1, a high of 0.5 passes beside a low of 0.2 but not of 0.3.
  if (before.high >= kLeadInPresent * level_ && before.high > 2 * before.low) {
    last_heard_ = position;
  }
  return before;
}

}  // namespace taperix::robust_decoder
