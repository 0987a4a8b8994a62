// Repairs the start of a block, the hardest place to read: the lead-in before it blurs the first
// start bit's edge, and noise there can hide the first frames or pass for a frame of its own.
//
// - The second frame tells whether the first was one: where it has lost the signal, the first
//   was no start bit but a click in the lead-in or the like, and there is no block (the lead-in
//   may still go on).
// - The edge search weighs only the lead-in against the bit after the edge, which a first byte
//   with 0 bits after its start bit leaves blurred by up to half a bit. When the second frame
//   fails with the signal there, the first one's start is looked for again kFirstFrameRetime bits
//   either side, by the fit of the whole frame, once per block.
// - When the good second frame is found more than kFirstFrameMoves bits from where the first one
//   put it, the first one is read again where the second one puts it (the second's start bit
//   follows a stop bit, an edge that noise hardly blurs).
// - Once the block stands, up to kMaxFramesMissed frames that noise hid before its first are
//   looked for, back to the lead-in; and frames of ones at its start that are the lead-in read
//   after a noise burst go (then nothing is missing before it).
#ifndef TAPERIX_ROBUST_DECODER_BLOCK_REPAIR_H_
#define TAPERIX_ROBUST_DECODER_BLOCK_REPAIR_H_

#include <optional>
#include <vector>

#include "robust_decoder/block_assembler.h"
#include "robust_decoder/block_check.h"
#include "robust_decoder/frame_reader.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

inline constexpr double kFirstFrameRetime = 0.5;
inline constexpr double kFirstFrameMoves = 0.1;
inline constexpr int kMaxFramesMissed = 3;

// What the block's second frame, judged so, says about its first. retimed: the first one's start
// was looked for again already.
enum class FirstFrameCheck {
  kStands,   // as it was read
  kNoBlock,  // no block starts there
  kRetime,   // its start is to be looked for again (RetimeFirstFrame)
  kReread,   // it is to be read again where the second puts it (RereadFirstFrame)
};
FirstFrameCheck CheckFirstFrame(FrameVerdict second, bool retimed);

// The first frame looked for again around first_start: one that passes its checks somewhere
// else, or nothing.
std::optional<FrameReading> RetimeFirstFrame(WorkingSignal& signal, double first_start,
                                             double bit_length);

// The first frame read again right before the good second one at second_start, when that moves
// it by more than kFirstFrameMoves bits and it passes its checks there; nothing otherwise.
std::optional<FrameReading> RereadFirstFrame(WorkingSignal& signal, double first_start,
                                             double second_start, double bit_length);

// Drops the frames at the start that are the lead-in read after a noise burst: a frame of ones
// with a parity bit 1 and a correct start and stop, when its start bit is weak or the rest of the
// block shows even parity, which that frame breaks. True when any went.
bool DropLeadInFrames(std::vector<BlockFrame>& frames);

struct MissedFrames {
  std::vector<BlockFrame> frames;  // in order, the last ending where the block's first starts
  double first_start = 0;          // where the earliest starts, or the block's first when none
};

// The frames noise hid before the block's first, which starts at first_start: each must hold at
// least half the block's level and not read as the lead-in, and none starts before the lead-in.
MissedFrames FindMissedFrames(WorkingSignal& signal, double first_start, double lead_in_first,
                              double bit_length, double level);

// Once the block's first frames stand: drops the lead-in frames at its start, or else puts the
// frames noise hid before it in front. Returns where its first frame now starts (working rate).
double SettleBlockStart(std::vector<BlockFrame>& frames, WorkingSignal& signal, double first_start,
                        double lead_in_first, double bit_length, double level);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_BLOCK_REPAIR_H_
