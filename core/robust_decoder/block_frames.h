// The frames of a block as they are read, in the input's sample numbers: a frame ends where the
// next one starts, so that no two share a sample.
//
// - A frame that failed its checks and held no signal is no byte, whatever its bits happen to
//   read: it is marked lost and failed.
// - A good frame ends the frame before it where the timing had no failed frame since the last
//   good one (frames follow each other without a gap, and a good frame's start is measured);
//   otherwise the frame before ends before it at the latest.
// - A good frame with a faint bit (SignalCheck::HasFaintBit) passed its checks, but its code is a
//   guess: its confidence is 0.
// - After MarkBreak, the next frame added is the first after the break and carries its steps.
// - Once the block has ended, KeepFramesApart leaves each frame at least one sample, in order.
#ifndef TAPERIX_ROBUST_DECODER_BLOCK_FRAMES_H_
#define TAPERIX_ROBUST_DECODER_BLOCK_FRAMES_H_

#include <cstddef>
#include <span>
#include <vector>

#include "robust_decoder/block_assembler.h"
#include "robust_decoder/frame_reader.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

// The frame read at working-rate positions, placed in the input's sample numbers: its last
// sample is the end of its own twelve bits.
BlockFrame ToBlockFrame(const FrameReading& frame, const WorkingSignal& signal);

// Where each frame starts, at the working rate: for reading a block's bits again.
std::vector<double> WorkingStarts(std::span<const BlockFrame> frames, const WorkingSignal& signal);

// Appends frame; the frame before ends before it starts at the latest (a frame's own length can
// reach past where the next one starts: a bad frame's start is only predicted, a good one's
// measured).
void AppendFrame(std::vector<BlockFrame>& frames, const BlockFrame& frame);

// Where a break's frames were placed on a guessed grid, a frame can be left with its end before
// its start or crossing its neighbour: each keeps at least one sample, in order.
void KeepFramesApart(std::vector<BlockFrame>& frames);

// The frames of the block being read.
class BlockFrames {
 public:
  // The block begins with this frame.
  void Start(const BlockFrame& first);
  void Clear();
  // The first frame, read again elsewhere.
  void ReplaceFirst(const BlockFrame& first) { frames_.front() = first; }
  // A frame that failed its checks; lost: it held no signal.
  void AddFailed(BlockFrame frame, bool lost);
  // A frame that passed its checks. ends_previous: no frame failed since the last good one.
  void AddGood(BlockFrame frame, bool ends_previous, bool faint_bit);
  // A break of steps steps was bridged: the next frame added is the first after it.
  void MarkBreak(int steps, bool count_known);

  std::size_t size() const { return frames_.size(); }
  std::vector<BlockFrame>& list() { return frames_; }
  const std::vector<BlockFrame>& list() const { return frames_; }

 private:
  void Add(const BlockFrame& frame);

  std::vector<BlockFrame> frames_;
  int break_steps_ = -1;  // the break marked for the next frame; -1: none
  bool break_count_known_ = true;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_BLOCK_FRAMES_H_
