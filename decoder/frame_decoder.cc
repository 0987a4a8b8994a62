#include "decoder/frame_decoder.h"

namespace taperix {
namespace {

constexpr int kBitsPerFrame = 12;
constexpr std::int32_t kBitWindow = 46;
// Nine crossings inside fewer samples than this are the fast tone: a 1 bit.
constexpr std::int32_t kOneBitSpan = 27;

// Counts the next bit window, starting one sample before where the last count stopped. The
// window goes in and out by value: it fits in two registers, where a reference would keep it in
// memory and make each count wait for the last one's stores.
CountWindow CountNextWindow(CountWindow window, const SampleSource& source,
                            std::uint32_t data_start) {
  window.first = window.last - 1;
  window.last = window.first + (kBitWindow - 1);
  return CountCrossings(window, source, data_start);
}

}  // namespace

Frame DecodeFrame(CountWindow& window, SampleReader& reader, const WaveHeader& header) {
  // A frame's up to 24 counts share one source and work on a local copy of the window, which the
  // compiler can keep in registers between them; the caller's window is written once at the end.
  const SampleSource source(reader);
  const std::uint32_t data_start = header.data_start;
  CountWindow counting = window;
  Frame frame;
  frame.first_sample = counting.last - 1;
  // The bits in the order received, the first one in the most significant place.
  std::int32_t value = 0;
  for (int bit = 0; bit < kBitsPerFrame; ++bit) {
    counting = CountNextWindow(counting, source, data_start);
    value *= 2;
    if (counting.last - counting.first < kOneBitSpan) {
      value += 1;
      // A 1 bit lasts twice as many cycles: the second window only moves on.
      counting = CountNextWindow(counting, source, data_start);
    }
  }
  window = counting;
  frame.last_sample = counting.last;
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
