// Finds the first frame of a block after its lead-in: the place where the lead-in's high tone
// gives way to a bit of the low tone, and a frame from there that passes its checks. Works through
// the lead-in a stretch at a time, at the lead-in's own bit length.
//
// - A start bit is taken where the low tone fills the next bit by kStartBitMargin; its edge is
//   the place that best parts the lead-in before it from the low tone after it, and when the
//   frame from an edge up to three bits earlier passes its checks, that earlier one is taken (a
//   first byte of 0 bits blurs the edge).
// - Where the lead-in ends with no such start bit, noise hid it: a frame read where the tone was
//   last heard is taken when its start bit reads as a 0, once per lead-in.
// - Where none of that finds a block, a room may favour the high tone so much, and leave it
//   ringing through the low bits, that no bit reads as the low tone's: the place where the
//   lead-in's tone last fell away (a bit of it below kToneFalls of its level, right after bits
//   at kToneSteady of it at least) is tried once per lead-in, read the other way
//   (tone_projection.h). kBalancedFrames frames on the lead-in's grid from an edge near it give
//   the 0s' and 1s' levels by their start and stop bits; where the tones are out of balance and
//   kBalancedGood of those frames at least then pass their checks and agree on one parity sense,
//   the block starts at the best edge, to be read by that projection. A fall more than
//   kFallLookback bits behind the search is forgotten, so that memory stays bounded.
// - There is no start bit where the lead-in is gone, after kMaxFalseStarts starts that failed,
//   or where the recording ends before a whole frame could follow.
#ifndef TAPERIX_ROBUST_DECODER_START_BIT_FINDER_H_
#define TAPERIX_ROBUST_DECODER_START_BIT_FINDER_H_

#include <optional>

#include "robust_decoder/frame_reader.h"
#include "robust_decoder/lead_in_detector.h"
#include "robust_decoder/lead_in_follower.h"
#include "robust_decoder/tone_correlator.h"
#include "robust_decoder/tone_projection.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

// The low tone must fill a bit this decisively to be taken for the start bit: noise in the
// lead-in rarely gets there, a real start bit nearly always does.
inline constexpr double kStartBitMargin = 0.2;
inline constexpr double kToneFalls = 0.6;
inline constexpr double kToneSteady = 0.8;
inline constexpr int kBalancedFrames = 16;
inline constexpr int kBalancedGood = 14;
inline constexpr int kFallLookback = 1000;

// The likeliest start bit edge in [from, to): where the bits before are most the lead-in's high
// tone and the bit after most the low one. tones must hold kLeadInBits bits before from to a bit
// after to.
double BestStartEdge(const ToneCorrelator& tones, double from, double to, double bit_length);

struct StartBitSearch {
  enum class Outcome {
    kNeedsSamples,  // the next stretch has not been fed yet
    kSearching,     // a stretch searched in vain; the search goes on after it
    kFound,         // frame is the block's first, read by rule where there is one
    kNoStart,       // no block follows this lead-in; the lead-in search goes on from position
  };
  Outcome outcome = Outcome::kNeedsSamples;
  FrameReading frame;
  double position = 0;
  std::optional<ToneProjection> rule;  // how the block's bits are read, where not as usual
};

class StartBitFinder {
 public:
  // try_falls: whether a fall of the lead-in's tone is tried, read by a projection.
  explicit StartBitFinder(bool try_falls = true) : try_falls_(try_falls) {}

  // Begins the search in the lead-in found.
  void Begin(WorkingSignal& signal, const LeadInFound& lead_in);

  // Searches the next stretch; once the signal is complete it no longer waits for samples.
  StartBitSearch Search(WorkingSignal& signal);

  // After a start that proved false: the search goes on from position, never from before where
  // that start was found (or it would be found again), and the lead-in must be heard again soon.
  void Resume(double position);

  // The lead-in's bit length, and the next place a start bit is looked for.
  double bit_length() const { return bit_length_; }
  double cursor() const { return cursor_; }
  // The earliest place the search may still go back to: the cursor, or a fall still to be tried.
  double reach() const;

 private:
  LeadInFollower follower_;
  double bit_length_ = 0;
  double cursor_ = 0;
  int false_starts_ = 0;
  double trigger_ = 0;              // where the last start bit was taken to be near
  double min_edge_ = 0;             // no start bit before this: one there proved false
  bool tried_lead_in_end_ = false;  // a block was tried where the lead-in ended
  bool try_falls_;
  double fall_ = 0;            // where the lead-in's tone last fell away, 0 for nowhere
  bool tried_fall_ = false;    // a block was tried there, read by a projection
  bool fall_pending_ = false;  // to be tried once its frames have come
  double no_start_at_ = 0;     // where the search ends if that finds nothing

  // Remembers where the lead-in's tone falls away, before (heard over the bits before p) and
  // next (the bit from p).
  void NoteFall(const ToneLevels& before, const ToneLevels& next, double p);
  // The search ends at p without a start bit, unless the last fall gives one.
  StartBitSearch NoStart(WorkingSignal& signal, double p);
  StartBitSearch TryFall(WorkingSignal& signal);
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_START_BIT_FINDER_H_
