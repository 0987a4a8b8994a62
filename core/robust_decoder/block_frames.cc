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

void AppendFrame(std::vector<BlockFrame>& frames, const BlockFrame& frame) {
  if (!frames.empty()) {
    std::int64_t& last = frames.back().last_sample;
    last = std::min(last, frame.first_sample - 1);
  }
  frames.push_back(frame);
}

}  // namespace taperix::robust_decoder
