#include "robust_decoder/frame_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "robust_decoder/grid_search.h"

namespace taperix::robust_decoder {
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
    if (k == format::kStartBit) {
      fit += levels.low;
    } else if (k >= format::kFirstStopBit) {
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
  frame.faintest = std::numeric_limits<double>::infinity();
  double level = 0;
  std::array<ToneLevels, kBitsPerFrame>& bits = frame.levels;
  tones.MeasureBits(start, bit_length, bits);
  for (int k = 0; k < kBitsPerFrame; ++k) {
    const ToneLevels& levels = bits[static_cast<std::size_t>(k)];
    const double margin = tones.BitMargin(levels);
    frame.margins[static_cast<std::size_t>(k)] = margin;
    frame.confidence = std::min(frame.confidence, std::abs(margin));
    level += std::max(levels.high, levels.low);
    frame.faintest = std::min(frame.faintest, std::max(levels.high, levels.low));
  }
  frame.level = level / kBitsPerFrame;
  std::uint16_t received = 0;
  for (int k = 0; k < kBitsPerFrame; ++k) {
    if (frame.Bit(k)) received = static_cast<std::uint16_t>(received | (1u << k));
  }
  const format::FrameContent content = format::ReadFrameBits(received);
  frame.code = content.code;
  frame.parity_bit = content.parity_bit;
  frame.framing_ok = content.framing_ok;
  return frame;
}

FrameReading FindFrame(const ToneCorrelator& tones, double predicted, double bit_length,
                       double search) {
  const double offset = BestOnGrid(
      -search, search, [&](double at) { return Fit(tones, predicted + at, bit_length); });
  return ReadFrame(tones, predicted + offset, bit_length);
}

}  // namespace taperix::robust_decoder
