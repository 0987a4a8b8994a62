/*
 * Walks through a lead-in a sample at a time until the low tone takes over from the high one, then
 * reads a frame there to check the start bit. Begin sets the state for one lead-in; Search is then
 * called repeatedly, a call covering about eight bits from the cursor, and Resume carries on after
 * a start that was not accepted. When the walk fails, one last attempt is made where the high tone
 * was seen to drop, reading the bits by a rule worked out from the tone levels found there.
 */
#include "robust_decoder/start_bit_finder.h"

#include <algorithm>
#include <array>

#include "format/frame.h"
#include "robust_decoder/grid_search.h"

namespace taperix::robust_decoder {
namespace {

constexpr int kMaxFalseStarts = 200;

}  // namespace

// With tone levels of 1 and 0, a clean change from high to low scores 2, while a place inside the
// steady lead-in scores 0. tones must reach from four bits before from to one bit after to.
double BestStartEdge(const ToneCorrelator& tones, double from, double to, double bit_length) {
  return BestOnGrid(from, to, [&](double q) {
    const ToneLevels a = BitsBefore(tones, q, bit_length);
    const ToneLevels b = tones.Measure(q, q + bit_length);
    return (a.high - a.low) + (b.low - b.high);
  });
}

void StartBitFinder::Begin(WorkingSignal& signal, const LeadInFound& lead_in) {
  // A bit lasts eight cycles of the lead-in tone: at 16000 samples a second and 2400 Hz, 53.3
  // samples.
  bit_length_ = 8 * signal.rate() / lead_in.frequency;
  // The start bit may follow anywhere after the lead-in's start: heavy noise can make the
  // lead-in known only when it is nearly over.
  cursor_ = static_cast<double>(lead_in.first) + (kLeadInBits + 1) * bit_length_;
  // The level of the lead-in where it was confirmed, a stretch that surely belongs to it.
  const auto confirmed = static_cast<double>(lead_in.confirmed);
  const ToneCorrelator& tones =
      signal.Load(confirmed - kLeadInBits * bit_length_ - 2, confirmed + 2, bit_length_);
  follower_.Start(tones, confirmed, bit_length_);
  false_starts_ = 0;
  tried_lead_in_end_ = false;
  // Zero sets no limit in practice; Resume raises it.
  min_edge_ = 0;
  fall_ = 0;
  tried_fall_ = false;
  fall_pending_ = false;
}

// The earliest position still wanted. While a fall may yet be tried, that includes two bits before
// it, because TryFall loads from 1.5 bits and 2 samples before the fall.
double StartBitFinder::reach() const {
  if (try_falls_ && fall_ > 0 && (!tried_fall_ || fall_pending_)) {
    return std::min(cursor_, fall_ - 2 * bit_length_);
  }
  return cursor_;
}

// Remembers the latest place where the high tone was steady before p and weak in the bit after it.
// A fall_ of 0 means none, and one left too far behind is forgotten.
void StartBitFinder::NoteFall(const ToneLevels& before, const ToneLevels& next, double p) {
  if (fall_ > 0 && p - fall_ > kFallLookback * bit_length_) fall_ = 0;
  const double level = follower_.level();
  if (before.high >= kToneSteady * level && next.high < kToneFalls * level) fall_ = p;
}

StartBitSearch StartBitFinder::NoStart(WorkingSignal& signal, double p) {
  if (!try_falls_ || tried_fall_ || fall_ <= 0)
    return {StartBitSearch::Outcome::kNoStart, {}, p, {}};
  tried_fall_ = true;
  fall_pending_ = true;
  // Kept because TryFall may have to wait for samples and finish in a later Search, which still
  // has to report where the walk gave up.
  no_start_at_ = p;
  return TryFall(signal);
}

StartBitSearch StartBitFinder::TryFall(WorkingSignal& signal) {
  using Outcome = StartBitSearch::Outcome;
  const double length = bit_length_;
  const double first_edge = fall_ - 1.5 * length;
  const double last_edge = fall_ + 0.5 * length;
  const double to = last_edge + (kBalancedFrames * kBitsPerFrame + 1) * length + 2;
  // fall_pending_ is still set here, so the next Search comes straight back to this attempt.
  if (signal.Awaits(to)) return {Outcome::kNeedsSamples, {}, cursor_, {}};
  fall_pending_ = false;
  const StartBitSearch none{Outcome::kNoStart, {}, no_start_at_, {}};
  const double from = first_edge - 2;
  if (!signal.Holds(to) || from < static_cast<double>(signal.first())) return none;
  const ToneCorrelator& tones = signal.Load(from, to, length);
  int best_good = 0;
  double best_edge = 0;
  std::optional<ToneProjection> best_rule;
  // Tries an edge every eighth of a bit. Each takes its rule from the frames that would follow it,
  // then reads those same frames by that rule.
  for (double edge = first_edge; edge <= last_edge; edge += length / 8) {
    KnownBitSums sums;
    for (int f = 0; f < kBalancedFrames; ++f) {
      std::array<ToneLevels, kBitsPerFrame> bits;
      tones.MeasureBits(edge + f * kBitsPerFrame * length, length, bits);
      sums.Add(bits);
    }
    if (!OutOfBalance(sums)) continue;
    const std::optional<ToneProjection> rule = ProjectionOf(sums, kBalancedFrames / 2);
    if (!rule) continue;
    signal.ReadBitsBy(rule);
    int even = 0;
    int odd = 0;
    for (int f = 0; f < kBalancedFrames; ++f) {
      const FrameReading frame = ReadFrame(tones, edge + f * kBitsPerFrame * length, length);
      if (!frame.framing_ok) continue;
      ++(format::ParityHolds(frame.code, frame.parity_bit, format::ParitySense::kEven) ? even
                                                                                       : odd);
    }
    // The parity sense is not known yet, so the better of the two counts is the score: 6 even and
    // 2 odd make 6. On a tie the earlier edge stays.
    if (std::max(even, odd) > best_good) {
      best_good = std::max(even, odd);
      best_edge = edge;
      best_rule = rule;
    }
  }
  signal.ReadBitsBy(best_rule);
  const FrameReading first = ReadFrame(tones, best_good > 0 ? best_edge : first_edge, length);
  // Cleared whether or not the attempt succeeded; a find hands its rule back in the result
  // instead.
  signal.ReadBitsBy(std::nullopt);
  if (best_good < kBalancedGood || !first.framing_ok) return none;
  return {Outcome::kFound, first, no_start_at_, best_rule};
}

StartBitSearch StartBitFinder::Search(WorkingSignal& signal) {
  using Outcome = StartBitSearch::Outcome;
  if (fall_pending_) return TryFall(signal);
  const double length = bit_length_;
  const double chunk = 8 * length;
  const double from = cursor_ - (kLeadInBits + 4) * length - 2;
  // An edge may lie one bit after p, FindFrame looks a quarter bit further and a frame takes 12
  // bits: 13.25 bits, rounded up to 13.5.
  const double to = cursor_ + chunk + 13.5 * length + 2;
  if (signal.Awaits(to)) return {Outcome::kNeedsSamples, {}, cursor_, {}};
  const auto end = static_cast<double>(signal.end());
  if (end < cursor_ + 13.5 * length + 2) return NoStart(signal, end);
  const ToneCorrelator& tones = signal.Load(from, to, length);

  const double last = std::min(cursor_ + chunk, tones.end() - 13.5 * length - 1);
  double p = cursor_;
  for (; p < last; p += 1) {
    // Listen must come before GoneAt, as it updates the last heard position that GoneAt measures
    // from.
    const ToneLevels before = follower_.Listen(tones, p, length);
    if (follower_.GoneAt(p, length)) {
      // The lead-in is over. If no start bit passed its checks, noise hid it: the data begins
      // where the lead-in ended, and the block's frames will show whether it does.
      if (!tried_lead_in_end_) {
        tried_lead_in_end_ = true;
        trigger_ = p;
        const double heard = follower_.last_heard();
        const double edge = BestStartEdge(tones, heard - 3 * length, heard + length, length);
        const FrameReading frame = FindFrame(tones, edge, length, 0.25 * length);
        // Only the start bit has to read as 0 here; the stop bits are not asked for.
        if (frame.margins[0] < 0) return {Outcome::kFound, frame, p, {}};
      }
      return NoStart(signal, p);
    }
    const ToneLevels next = tones.Measure(p, p + length);
    NoteFall(before, next, p);
    // Dividing by the sum is avoided, so silence, with both levels 0, simply moves on.
    if (next.low - next.high <= kStartBitMargin * (next.low + next.high)) continue;
    // The low tone fills the next bit: the start bit's edge is near.
    trigger_ = p;
    // min_edge_ keeps the search from going back to edges before the place Resume set.
    const double edge = BestStartEdge(tones, std::max(p - length, min_edge_), p + length, length);
    FrameReading frame = FindFrame(tones, edge, length, 0.25 * length);
    // When the first data bits are 0s as well, noise may put the edge a few bits late: the
    // earliest frame that passes its checks is the one (in the lead-in none does).
    for (int k = 1; k <= 3 && edge - k * length >= min_edge_; ++k) {
      const FrameReading earlier = FindFrame(tones, edge - k * length, length, 0.25 * length);
      // A larger k overwrites a smaller one, so the earliest passing frame wins even if the one at
      // edge passed too.
      if (earlier.framing_ok) frame = earlier;
    }
    if (frame.framing_ok) return {Outcome::kFound, frame, p, {}};
    if (++false_starts_ > kMaxFalseStarts) return NoStart(signal, p);
    // Goes on one bit after the failed edge, counting the loop's own step: for an edge at 1000 and
    // bits of 50, p becomes 1049 and then 1050. The max keeps p from moving backwards.
    p = std::max(p, edge + length - 1);
  }
  cursor_ = p;
  return {Outcome::kSearching, {}, p, {}};
}

void StartBitFinder::Resume(double position) {
  // Going at least one sample past the last trigger stops the same place from being found again
  // for ever, whatever position is given.
  cursor_ = std::max(position, trigger_ + 1);
  min_edge_ = cursor_;
  follower_.HeardAt(cursor_);
}

}  // namespace taperix::robust_decoder
