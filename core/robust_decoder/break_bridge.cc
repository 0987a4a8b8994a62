#include "robust_decoder/break_bridge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "format/frame.h"
#include "robust_decoder/block_frames.h"

namespace taperix::robust_decoder {
namespace {

bool Resumes(const ToneCorrelator& tones, double start, double bit_length, const SignalCheck& check,
             format::ParitySense parity) {
  for (int k = 0; k < kFramesToResume; ++k) {
    const FrameReading frame = ReadFrame(tones, start + k * kBitsPerFrame * bit_length, bit_length);
    if (!frame.framing_ok || !format::ParityHolds(frame.code, frame.parity_bit, parity) ||
        frame.confidence < kResumeConfidence || check.Lost(frame))
      return false;
  }
  return true;
}

// Where, from `from` on, a stretch of the high tone alone longer than kMaxOnesBits bits begins;
// `to` when none does before it.
double OnesRunStart(const ToneCorrelator& tones, double from, double to, double bit_length,
                    double level) {
  // Looked at bit by bit, in two grids half a bit apart, so that a run is not missed by a grid
  // that straddles its bits.
  double earliest = to;
  for (const double offset : {0.0, 0.5}) {
    int run = 0;
    for (double p = from + offset * bit_length; p + bit_length <= to; p += bit_length) {
      const ToneLevels bit = tones.Measure(p, p + bit_length);
      const bool ones = bit.high > 2 * bit.low && bit.high > kLostLevel * level;
      run = ones ? run + 1 : 0;
      if (run > kMaxOnesBits) {
        earliest = std::min(earliest, p - kMaxOnesBits * bit_length);
        break;
      }
    }
  }
  return earliest;
}

}  // namespace

BreakSearch FindFramesAfterBreak(WorkingSignal& signal, double last_good_start, double bit_length,
                                 const SignalCheck& check, format::ParitySense parity) {
  using Outcome = BreakSearch::Outcome;
  const double frame_length = kBitsPerFrame * bit_length;
  const double from = last_good_start + frame_length + 0.5 * bit_length;
  const double last = last_good_start + (kMaxBreakFrames + 1) * frame_length;
  const double to = last + kFramesToResume * frame_length + 2;
  if (signal.Awaits(to)) return {Outcome::kNeedsSamples};
  const ToneCorrelator& tones = signal.Load(from - 2, to, bit_length);
  const double limit =
      std::min({last, OnesRunStart(tones, from, tones.end(), bit_length, check.level()),
                tones.end() - kFramesToResume * frame_length - 1});
  for (double p = from; p < limit; p += 1) {
    if (!Resumes(tones, p, bit_length, check, parity)) continue;
    // The best start near the first place that passes: the frames' fit decides to half a sample.
    const FrameReading first = FindFrame(tones, p + 0.2 * bit_length, bit_length, 0.2 * bit_length);
    const double start = Resumes(tones, first.start, bit_length, check, parity) ? first.start : p;
    BreakSearch found;
    found.outcome = Outcome::kFound;
    found.start = start;
    const double slots = (start - last_good_start) / frame_length;
    const double off_grid = std::abs(slots - std::round(slots)) * frame_length;
    found.count_known = off_grid <= kOffGridBits * bit_length;
    // Off the grid, the frames at the break are what is left of frames that were cut: each of
    // them counts as a step.
    const double whole = found.count_known ? std::round(slots) : std::ceil(slots);
    found.steps = std::max(0, static_cast<int>(whole) - 1);
    return found;
  }
  return {Outcome::kNone};
}

void FillBreak(std::vector<BlockFrame>& frames, std::size_t trouble_frames,
               const BreakSearch& found, double last_good_start, double bit_length,
               const WorkingSignal& signal) {
  // Off the grid, tape was cut out (a splice). The frames before the trouble passed the checks
  // they can be given then, but nothing shows that the cut came after them: where whole bits were
  // cut out, the frames read after the cut take their bits cleanly from other frames, and one or
  // two of them pass now and then by chance (a parity error shows only once the block's sense is
  // known). They are reported as unsure, never as ok.
  if (!found.count_known) {
    const std::size_t before = frames.size() - trouble_frames;
    for (std::size_t k = before - std::min(before - 1, kUnsureFramesBeforeSplice); k < before;
         ++k) {
      frames[k].confidence = 0;
    }
  }
  // The frames read in the break as far as it reaches (none of them a byte to trust, even one
  // that passed its checks by chance), then lost ones on the grid.
  const auto steps = static_cast<std::size_t>(found.steps);
  const std::size_t kept = std::min(trouble_frames, steps);
  frames.resize(frames.size() - trouble_frames + kept);
  for (std::size_t k = frames.size() - kept; k < frames.size(); ++k) {
    if (frames[k].framing_ok) {
      frames[k].lost = true;
      frames[k].framing_ok = false;
    }
  }
  const double frame_length = kBitsPerFrame * bit_length;
  for (std::size_t k = kept; k < steps; ++k) {
    BlockFrame missing;
    missing.lost = true;
    const double start = last_good_start + static_cast<double>(k + 1) * frame_length;
    missing.first_sample = signal.ToInput(start);
    missing.last_sample = signal.ToInput(start + frame_length) - 1;
    AppendFrame(frames, missing);
  }
  frames.back().last_sample = std::min(frames.back().last_sample, signal.ToInput(found.start) - 1);
}

}  // namespace taperix::robust_decoder
