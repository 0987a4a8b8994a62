#include "faithful_decoder/frame_decoder.h"

#include "format/frame.h"

namespace taperix::faithful_decoder {
namespace {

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

Frame DecodeFrame(CountWindow& window, wave::SampleReader& reader, const wave::WaveHeader& header) {
  // A frame's up to 24 counts share one source and work on a local copy of the window, which the
  // compiler can keep in registers between them; the caller's window is written once at the end.
  const SampleSource source(reader);
  const std::uint32_t data_start = header.data_start;
  CountWindow counting = window;
  Frame frame;
  frame.first_sample = counting.last - 1;
  // The bits in the order received, the first one in bit 0.
  std::uint32_t bits = 0;
  for (int bit = 0; bit < format::kFrameBits; ++bit) {
    counting = CountNextWindow(counting, source, data_start);
    if (counting.last - counting.first < kOneBitSpan) {
      bits |= 1u << bit;
      // A 1 bit lasts twice as many cycles: the second window only moves on.
      counting = CountNextWindow(counting, source, data_start);
    }
  }
  window = counting;
  frame.last_sample = counting.last;
  // The faithful decoder reads the data bits only: parity and stop bits are not checked.
  frame.byte = format::ReadFrameBits(static_cast<std::uint16_t>(bits)).code;
  return frame;
}

}  // namespace taperix::faithful_decoder
