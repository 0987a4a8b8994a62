// The frames of a block as they are read, in the input's sample numbers: a frame ends where the
// next one starts, so that no two share a sample.
#ifndef TAPERIX_ROBUST_DECODER_BLOCK_FRAMES_H_
#define TAPERIX_ROBUST_DECODER_BLOCK_FRAMES_H_

#include <vector>

#include "robust_decoder/block_assembler.h"
#include "robust_decoder/frame_reader.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

// The frame read at working-rate positions, placed in the input's sample numbers: its last
// sample is the end of its own twelve bits.
BlockFrame ToBlockFrame(const FrameReading& frame, const WorkingSignal& signal);

// Appends frame; the frame before ends before it starts at the latest (a frame's own length can
// reach past where the next one starts: a bad frame's start is only predicted, a good one's
// measured).
void AppendFrame(std::vector<BlockFrame>& frames, const BlockFrame& frame);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_BLOCK_FRAMES_H_
