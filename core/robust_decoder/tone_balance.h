// Reads a troubled block's bits again by where each bit's tone levels lie between those its start
// and stop bits show for a 0 and a 1 (tone_projection.h), instead of by which tone is the
// stronger: through the air a room favours one tone, often by many decibels, and its reverberation
// leaves each tone sounding on through the bits of the other, so that a 0 bit may hold more of the
// high tone than of the low one. The 0s' and the 1s' levels are taken over the frames within
// kBalanceFrames of each frame, so that they follow a capture chain's gain as it pumps.
//
// The bits are read again only for a troubled block (block_check.h: its frames fail their framing
// or parity more often than kTroubledShare) whose tones are out of balance, and the new reading is
// kept only where it leaves at most three quarters as many frames failing: a block whose tones are
// balanced reads the same as before.
#ifndef TAPERIX_ROBUST_DECODER_TONE_BALANCE_H_
#define TAPERIX_ROBUST_DECODER_TONE_BALANCE_H_

#include <vector>

#include "robust_decoder/block_assembler.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

inline constexpr int kBalanceFrames = 24;

// Reads the frames again as above; bit_length at the working rate. The signal must still hold the
// block. Returns whether the frames were replaced.
bool ReadWithToneBalance(WorkingSignal& signal, std::vector<BlockFrame>& frames, double bit_length);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_TONE_BALANCE_H_
