#include "decoder/frame_decoder.h"

namespace taperix {
namespace {

constexpr int kBitsPerFrame = 12;
constexpr std::int32_t kBitWindow = 46;
// Nine crossings inside fewer samples than this are the fast tone: a 1 bit.
constexpr std::int32_t kOneBitSpan = 27;

// Counts the next bit window, starting one sample before where the last count stopped.
void CountNextWindow(CountWindow& window, SampleReader& reader, const WaveHeader& header) {
  window.first = window.last - 1;
  window.last = window.first + (kBitWindow - 1);
  window = CountCrossings(window, reader, header);
}

}  // namespace

Frame DecodeFrame(CountWindow& window, SampleReader& reader, const WaveHeader& header) {
  Frame frame;
  frame.first_sample = window.last - 1;
  // The bits in the order received, the first one in the most significant place.
  std::int32_t value = 0;
  for (int bit = 0; bit < kBitsPerFrame; ++bit) {
    CountNextWindow(window, reader, header);
    value *= 2;
    if (window.last - window.first < kOneBitSpan) {
      value += 1;
      // A 1 bit lasts twice as many cycles: the second window only moves on.
      CountNextWindow(window, reader, header);
    }
  }
  frame.last_sample = window.last;
  // The start bit is dropped from the top and the parity and stop bits from the bottom; the
  // data bits in between arrive LSB first.
  frame.byte = static_cast<std::uint16_t>(MirrorByte(value >> 3));
  return frame;
}

std::int32_t MirrorByte(std::int32_t value) {
  // Worked on the unsigned bit pattern so that a negative argument is no undefined shift.
  auto v = static_cast<std::uint32_t>(value);
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    r = (r << 1) | (v & 1u);
    v >>= 1;
  }
  return static_cast<std::int32_t>(r);
}

}  // namespace taperix
