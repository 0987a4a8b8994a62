#include "tape/frame_reader.h"

#include <algorithm>
#include <cmath>

#include "tape/grid_search.h"

namespace taperix::tape {
namespace {

// How well a frame starting at start fits: the energy the bits' deciding tones hold, with the
// bit before the frame (a stop bit or the lead-in) and the stop bits taken as 1 and the start bit
// as 0, so that the frame's edges pin it down even when every data bit is the same.
double Fit(const ToneCorrelator& tones, double start, double bit_length) {
  std::array<ToneLevels, kBitsPerFrame + 1> bits;  // the bit before, then the frame's
  tones.MeasureBits(start - bit_length, bit_length, bits);
  double fit = bits[0].high;
  for (int k = 0; k < kBitsPerFrame; ++k) {
    const ToneLevels& levels = bits[static_cast<std::size_t>(k) + 1];
    if (k == 0) {
      fit += levels.low;
    } else if (k >= 10) {
      fit += levels.high;
    } else {
      fit += std::max(levels.high, levels.low);
    }
  }
  return fit;
}

}  // namespace

FrameReading ReadFrame(const ToneCorrelator& tones, double start, double bit_length) {
  FrameReading frame;
  frame.start = start;
  frame.bit_length = bit_length;
  frame.confidence = 1;
  double level = 0;
  std::array<ToneLevels, kBitsPerFrame> bits;
  tones.MeasureBits(start, bit_length, bits);
  for (int k = 0; k < kBitsPerFrame; ++k) {
    const ToneLevels& levels = bits[static_cast<std::size_t>(k)];
    const double sum = levels.high + levels.low;
    const double margin = sum > 0 ? (levels.high - levels.low) / sum : 0;
    frame.margins[static_cast<std::size_t>(k)] = margin;
    frame.confidence = std::min(frame.confidence, std::abs(margin));
    level += std::max(levels.high, levels.low);
  }
  frame.level = level / kBitsPerFrame;
  for (int bit = 0; bit < 8; ++bit) {
    if (frame.Bit(1 + bit)) frame.code = static_cast<std::uint8_t>(frame.code | (1u << bit));
  }
  frame.parity_bit = frame.Bit(9);
  frame.framing_ok = !frame.Bit(0) && frame.Bit(10) && frame.Bit(11);
  return frame;
}

FrameReading FindFrame(const ToneCorrelator& tones, double predicted, double bit_length,
                       double search) {
  const double offset = BestOnGrid(
      -search, search, [&](double at) { return Fit(tones, predicted + at, bit_length); });
  return ReadFrame(tones, predicted + offset, bit_length);
}

}  // namespace taperix::tape
