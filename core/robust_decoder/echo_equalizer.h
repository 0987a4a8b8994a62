// Reads a block's bits again where echoes smear each bit into the ones after it: a recording made
// through the air, with a room's reflections and reverberation on it.
//
// Every bit holds whole cycles of its tone, so that, measured against a tone reference that runs
// on through the whole block, a bit of the high tone gives the same complex correlation wherever
// it stands; the echoes of the bits before add to it the same way each time the same bits came
// before. Each tone's correlation is therefore a linear function of the bit and the kEchoBits bits
// before it (with a constant for the older ones), which a recursive least-squares estimate
// learns: first from the lead-in and the bits the first reading decided, then again while it
// decides each bit by the hypothesis (0 or 1) whose predicted correlations lie nearer to the
// measured ones, the bits before already decided (start and stop bits are known). A drifting
// phase (the tape's speed) is followed by forgetting old bits.
//
// The bits are decided again only for a troubled block (block_check.h: its frames fail their
// parity or framing more often than kTroubledShare), and the new reading is kept only where fewer
// of its frames fail: a clean block, and one the echoes do not explain, stays as it was read.
#ifndef TAPERIX_ROBUST_DECODER_ECHO_EQUALIZER_H_
#define TAPERIX_ROBUST_DECODER_ECHO_EQUALIZER_H_

#include <span>
#include <vector>

#include "robust_decoder/block_assembler.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

inline constexpr int kEchoBits = 24;

// Reads the frames again as above when the block is troubled; bit_length at the working rate,
// lead_in_first the lead-in's first working-rate sample. The signal must still hold the block.
// Returns whether the frames were replaced.
bool EqualizeEchoes(WorkingSignal& signal, std::vector<BlockFrame>& frames, double bit_length,
                    double lead_in_first);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_ECHO_EQUALIZER_H_
