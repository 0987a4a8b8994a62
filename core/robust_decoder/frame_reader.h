// Reads one frame (format/frame.h) by the energy of each tone over each whole bit, and finds where
// a frame starts near where it is expected: the start that puts the most energy into the bits'
// deciding tones, the stop bit or lead-in before it counted as a 1 and the start bit as a 0.
#ifndef TAPERIX_ROBUST_DECODER_FRAME_READER_H_
#define TAPERIX_ROBUST_DECODER_FRAME_READER_H_

#include <array>
#include <cstdint>

#include "format/frame.h"
#include "robust_decoder/tone_correlator.h"

namespace taperix::robust_decoder {

// The frame's length, under the name the scan's stages use.
inline constexpr int kBitsPerFrame = format::kFrameBits;

struct FrameReading {
  double start = 0;       // working-rate position of the start bit
  double bit_length = 0;  // samples per bit
  // Per bit, its tones' levels, and how they read (ToneCorrelator::BitMargin): above 0 a 1 bit,
  // its size the margin.
  std::array<ToneLevels, kBitsPerFrame> levels{};
  std::array<double, kBitsPerFrame> margins{};
  double level = 0;     // mean amplitude of the deciding tones
  double faintest = 0;  // the smallest of the bits' deciding-tone amplitudes
  std::uint8_t code = 0;
  bool parity_bit = false;
  bool framing_ok = false;  // start bit 0 and both stop bits 1
  double confidence = 0;    // the smallest margin

  bool Bit(int k) const { return margins[static_cast<std::size_t>(k)] > 0; }
};

// The frame whose start bit begins at start. The correlator must hold [start, start + 12 bits).
FrameReading ReadFrame(const ToneCorrelator& tones, double start, double bit_length);

// The best start within predicted +- search, to half a sample. The correlator must hold
// one bit before the earliest start to the end of the latest frame.
FrameReading FindFrame(const ToneCorrelator& tones, double predicted, double bit_length,
                       double search);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_FRAME_READER_H_
