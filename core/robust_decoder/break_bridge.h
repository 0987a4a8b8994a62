// Bridges a break inside a block: where its frames lost their timing (a splice, a drop-out to
// nothing, a burst of crackle), finds the frames after it that go on with the same block.
//
// - The frames after the break are looked for from half a bit after where the frame after the
//   last good one should have started, for kMaxBreakFrames frames: the first place from which
//   kFramesToResume frames in a row pass their checks, agree with the block's parity sense, are
//   read with a margin of at least kResumeConfidence on every bit, hold the signal (SignalCheck)
//   and do not read as the lead-in. Frames read a fraction of a bit off their true places (after
//   a splice) mix neighbouring bits and pass the checks now and then by chance, but with a bit of
//   next to no margin; taken for the block's frames, they would add a step.
// - A stretch of the high tone alone longer than kMaxOnesBits bits is no data (between two start
//   bits there are at most eleven 1 bits): it is the block's trailer or the next lead-in, and the
//   search goes no further. So frames after a lead-in of their own are never taken for the block's.
// - The break holds as many steps as frames fit between the last good frame's start and the
//   first found after it, counted on the frames' grid. When the frame found lies more than
//   kOffGridBits bits off that grid (tape was cut out there), every frame that is partly left
//   counts as a step, and the count is marked as not known.
// - FillBreak puts the break's steps into the block's frames: the frames read in the trouble as
//   far as its steps reach, none of them a byte (even one that passed its checks by chance is
//   marked lost), then lost frames on the grid for the rest; the last of them ends before the
//   frame found. Where the count is not known (a splice), the kUnsureFramesBeforeSplice frames
//   before the trouble are unsure (confidence 0): nothing shows that the cut came after them.
#ifndef TAPERIX_ROBUST_DECODER_BREAK_BRIDGE_H_
#define TAPERIX_ROBUST_DECODER_BREAK_BRIDGE_H_

#include <cstddef>
#include <vector>

#include "format/decoded_program.h"
#include "robust_decoder/block_assembler.h"
#include "robust_decoder/block_check.h"
#include "robust_decoder/frame_reader.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

inline constexpr int kMaxBreakFrames = 25;
inline constexpr int kMaxOnesBits = 24;
inline constexpr double kOffGridBits = 0.5;
inline constexpr double kResumeConfidence = 0.3;
inline constexpr std::size_t kUnsureFramesBeforeSplice = 2;

struct BreakSearch {
  enum class Outcome {
    kNeedsSamples,  // the stretch to search has not been fed yet
    kFound,         // the block goes on at start
    kNone,          // no frames of the block follow: it ends at the break
  };
  Outcome outcome = Outcome::kNone;
  double start = 0;  // working-rate start of the first frame after the break
  int steps = 0;     // steps between the last good frame and that one
  bool count_known = true;
};

// last_good_start: the start of the block's last good frame; bit_length: the block's bit length
// there; check: the block's signal check (its level). Waits for samples until the signal is
// complete.
BreakSearch FindFramesAfterBreak(WorkingSignal& signal, double last_good_start, double bit_length,
                                 const SignalCheck& check, format::ParitySense parity);

// The block's frames across the break found: frames ends with trouble_frames frames read in the
// trouble (never its first frame); last_good_start and bit_length as for FindFramesAfterBreak.
void FillBreak(std::vector<BlockFrame>& frames, std::size_t trouble_frames,
               const BreakSearch& found, double last_good_start, double bit_length,
               const WorkingSignal& signal);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_BREAK_BRIDGE_H_
