/*
 * Settles where a block begins, in two stages. CheckFirstFrame turns the verdict on the second
 * frame into an action, and RetimeFirstFrame and RereadFirstFrame supply a new reading of the
 * first frame, or nothing when none qualifies. SettleBlockStart then works on the frame list: it
 * either drops lead-in frames from the front or inserts those that FindMissedFrames reads
 * backwards from the first start.
 */
#include "robust_decoder/block_repair.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "robust_decoder/block_check.h"
#include "robust_decoder/block_frames.h"
#include "robust_decoder/frame_timer.h"
#include "robust_decoder/start_bit_finder.h"

namespace taperix::robust_decoder {

FirstFrameCheck CheckFirstFrame(FrameVerdict second, bool retimed) {
  switch (second) {
    case FrameVerdict::kLost:
      return FirstFrameCheck::kNoBlock;
    case FrameVerdict::kFailed:
      // After one retiming, another failure leaves the first frame standing, so the request cannot
      // repeat without end.
      return retimed ? FirstFrameCheck::kStands : FirstFrameCheck::kRetime;
    case FrameVerdict::kGood:
      return FirstFrameCheck::kReread;
  }
  return FirstFrameCheck::kStands;
}

std::optional<FrameReading> RetimeFirstFrame(WorkingSignal& signal, double first_start,
                                             double bit_length) {
  const double search = kFirstFrameRetime * bit_length;
  const ToneCorrelator& tones =
      signal.Load(first_start - search - bit_length - 2,
                  first_start + search + kBitsPerFrame * bit_length + 2, bit_length);
  const FrameReading first = FindFrame(tones, first_start, bit_length, search);
  // A frame found at the very same start brings nothing new, so it counts as no result.
  if (!first.framing_ok || first.start == first_start) return std::nullopt;
  return first;
}

std::optional<FrameReading> RereadFirstFrame(WorkingSignal& signal, double first_start,
                                             double second_start, double bit_length) {
  const double start = second_start - kBitsPerFrame * bit_length;
  // With 10 samples to a bit, a second frame at 1242 puts the first at 1122: a first read at 1120
  // is 2 samples off, beyond the limit of 1, and is read again.
  if (std::abs(start - first_start) <= kFirstFrameMoves * bit_length) return std::nullopt;
  const ToneCorrelator& tones =
      signal.Load(start - bit_length - 2, start + kBitsPerFrame * bit_length + 2, bit_length);
  const FrameReading first = ReadFrame(tones, start, bit_length);
  if (!first.framing_ok) return std::nullopt;
  return first;
}

bool DropLeadInFrames(std::vector<BlockFrame>& frames) {
  if (frames.empty()) return false;
  // The first frame has no say in the parity choice, as it is the one in doubt. Its nine 1 bits
  // are an odd count, so even parity condemns it however clear its start bit; otherwise the start
  // bit must be weak.
  const bool even = ChooseParity(std::span(frames).subspan(1)) == format::ParitySense::kEven;
  bool dropped = false;
  // The last remaining frame is never dropped, so a block that had frames keeps one.
  while (frames.size() > 1 && frames.front().code == 0xFF && frames.front().parity_bit &&
         frames.front().framing_ok && (even || frames.front().start_margin > -kStartBitMargin)) {
    frames.erase(frames.begin());
    dropped = true;
  }
  return dropped;
}

MissedFrames FindMissedFrames(WorkingSignal& signal, double first_start, double lead_in_first,
                              double bit_length, double level) {
  const double length = bit_length;
  const double frame_length = kBitsPerFrame * length;
  // A frame that starts before the lead-in is not the block's: the search stops there, and so
  // never needs samples from before what the lead-in's search kept.
  const double search = kNarrowSearch * length;
  const ToneCorrelator& tones =
      signal.Load(std::max(first_start - kMaxFramesMissed * frame_length - 2 * length,
                           lead_in_first - search - 2 * length) -
                      2,
                  first_start + length + 2, length);
  MissedFrames missed;
  double start = first_start;
  for (int k = 0; k < kMaxFramesMissed; ++k) {
    const double predicted = start - frame_length;
    // Stops once the whole search range lies at or before the lead-in's start, or when the samples
    // loaded begin too late for the prediction.
    if (predicted + search <= lead_in_first || predicted - 1.5 * length < tones.first()) break;
    const FrameReading frame = FindFrame(tones, predicted, length, search);
    // Before the first frame lies the lead-in, which reads as a frame of ones, and in heavy
    // noise as ones with a broken start or stop bit.
    if (frame.level < 0.5 * level || LooksLikeLeadIn(frame)) break;
    if (!frame.framing_ok && frame.code == 0xFF) break;
    BlockFrame block_frame = ToBlockFrame(frame, signal);
    block_frame.last_sample = signal.ToInput(start) - 1;
    missed.frames.push_back(block_frame);
    // The next prediction counts from where this frame was found, not from where it was expected,
    // so timing errors do not add up.
    start = frame.start;
  }
  std::reverse(missed.frames.begin(), missed.frames.end());
  missed.first_start = start;
  return missed;
}

double SettleBlockStart(std::vector<BlockFrame>& frames, WorkingSignal& signal, double first_start,
                        double lead_in_first, double bit_length, double level) {
  // front() is valid here, because a true result means at least one frame is left.
  if (DropLeadInFrames(frames)) return signal.ToWorking(frames.front().first_sample);
  const MissedFrames missed =
      FindMissedFrames(signal, first_start, lead_in_first, bit_length, level);
  frames.insert(frames.begin(), missed.frames.begin(), missed.frames.end());
  return missed.first_start;
}

}  // namespace taperix::robust_decoder
