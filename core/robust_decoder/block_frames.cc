/*
 * Places frames read at the working rate in the input's sample numbers and collects them into a
 * block. Start pushes the first frame directly; later ones go through Add, where AppendFrame
 * shortens the frame before on overlap. A break set by MarkBreak waits until the next Add stamps
 * it on its frame and clears it.
 */
#include "robust_decoder/block_frames.h"

#include <algorithm>

namespace taperix::robust_decoder {

BlockFrame ToBlockFrame(const FrameReading& frame, const WorkingSignal& signal) {
  BlockFrame block_frame;
  block_frame.code = frame.code;
  block_frame.parity_bit = frame.parity_bit;
  block_frame.framing_ok = frame.framing_ok;
  block_frame.confidence = frame.confidence;
  block_frame.start_margin = frame.margins[0];
  block_frame.margins = frame.margins;
  block_frame.first_sample = signal.ToInput(frame.start);
  block_frame.last_sample = signal.ToInput(frame.start + kBitsPerFrame * frame.bit_length) - 1;
  return block_frame;
}

std::vector<double> WorkingStarts(std::span<const BlockFrame> frames, const WorkingSignal& signal) {
  std::vector<double> starts;
  starts.reserve(frames.size());
  for (const BlockFrame& frame : frames) starts.push_back(signal.ToWorking(frame.first_sample));
  return starts;
}

void AppendFrame(std::vector<BlockFrame>& frames, const BlockFrame& frame) {
  if (!frames.empty()) {
    std::int64_t& last = frames.back().last_sample;
    // This only ever shortens: with a last sample of 500, a frame starting at 480 makes it 479,
    // while one starting at 520 leaves the gap.
    last = std::min(last, frame.first_sample - 1);
  }
  frames.push_back(frame);
}

void KeepFramesApart(std::vector<BlockFrame>& frames) {
  for (std::size_t k = 0; k < frames.size(); ++k) {
    if (k > 0) {
      // Going forward, each frame meets a neighbour already settled: after one that ends at 99, a
      // frame from 95 to 98 becomes 100 to 100.
      frames[k].first_sample = std::max(frames[k].first_sample, frames[k - 1].last_sample + 1);
    }
    frames[k].last_sample = std::max(frames[k].last_sample, frames[k].first_sample);
  }
}

void BlockFrames::Start(const BlockFrame& first) {
  Clear();
  frames_.push_back(first);
}

void BlockFrames::Clear() {
  frames_.clear();
  break_steps_ = -1;
}

void BlockFrames::AddFailed(BlockFrame frame, bool lost) {
  if (lost) {
    frame.lost = true;
    frame.framing_ok = false;
  }
  Add(frame);
}

void BlockFrames::AddGood(BlockFrame frame, bool ends_previous, bool faint_bit) {
  // Must come before Add, while back() is still the previous frame; it can also lengthen that
  // frame, which AppendFrame cannot.
  if (ends_previous && !frames_.empty()) frames_.back().last_sample = frame.first_sample - 1;
  if (faint_bit) frame.confidence = 0;
  Add(frame);
}

void BlockFrames::MarkBreak(int steps, bool count_known) {
  break_steps_ = steps;
  break_count_known_ = count_known;
}

void BlockFrames::Add(const BlockFrame& frame) {
  AppendFrame(frames_, frame);
  // A break of 0 steps still counts and is stamped.
  if (break_steps_ >= 0) {
    frames_.back().break_steps = break_steps_;
    frames_.back().break_count_known = break_count_known_;
    break_steps_ = -1;
  }
}

}  // namespace taperix::robust_decoder
