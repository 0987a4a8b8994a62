// How far each byte of a block can be trusted, judged from the whole block: its parity errors
// tell how often its bits go wrong, and each bit's margin how likely that one is wrong.
//
// - A bit read with margin m is wrong with probability 1 / (1 + exp(kappa |m|)): the likelihood
//   ratio of the two tones grows with the margin at a rate the block's noise sets. kappa is the
//   block's own: the one for which its frames are expected to fail their parity as often as they
//   did (half a failure more, so that a clean block is never taken for a perfect one). Noise,
//   echoes of a room and a codec's damage all show in the parity failures, whatever their cause.
// - A byte whose parity holds is right when none of its nine bits (eight data bits and the
//   parity bit) went wrong, given that an even number did; it is not ok when that is less likely
//   than kOkProbability.
// - A byte whose parity fails has an odd number of bits wrong. Where its least sure bit is so
//   much less sure than the others that it alone being wrong is at least kRepairProbability of
//   the cases, that bit is flipped and the byte is repaired: most likely right, never ok.
#ifndef TAPERIX_ROBUST_DECODER_BYTE_TRUST_H_
#define TAPERIX_ROBUST_DECODER_BYTE_TRUST_H_

#include <span>

#include "format/frame.h"
#include "robust_decoder/block_assembler.h"

namespace taperix::robust_decoder {

inline constexpr double kOkProbability = 0.999;
// In a block whose bits do go wrong (3 % of its frames or more fail their parity with unsure
// bits, not a drop-out's one or two), errors come in pairs more
// often than independent bits would have them (a bit's echo or a burst of hiss takes its
// neighbour too), and a pair keeps the parity: a byte is ok there only when its code is this
// likely right.
inline constexpr double kOkProbabilityWhereBitsFail = 0.9999;
inline constexpr double kRepairProbability = 0.9;

// The block's kappa: frames that passed their framing checks and held the signal count (fitted
// to the parity failures of unsure bits where there are any, else the margins' own); and whether
// its bits do go wrong.
struct BlockSureness {
  double kappa = 0;
  bool bits_fail = false;
};
BlockSureness BitSureness(std::span<const BlockFrame> frames, format::ParitySense parity);

// The chance that a frame's code (and parity bit) is right: when its parity holds, that no bit of
// the nine went wrong; when it fails, that flipping its least sure bit makes it right.
double CodeProbability(const BlockFrame& frame, format::ParitySense parity, double kappa);

// Gives each frame holding the signal its probability (CodeProbability; 0 for a frame already
// unsure, or whose parity fails unrepaired), repairs what can be repaired (code and parity bit
// flipped, repaired set) and takes away the confidence of bytes whose parity holds but whose code
// is too likely wrong, so that they are not called ok.
void JudgeBytes(std::span<BlockFrame> frames, format::ParitySense parity);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_BYTE_TRUST_H_
