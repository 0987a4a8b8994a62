/*
 * Builds and takes apart the twelve-bit frame word. The parity rule is worked out in ParityBitOf
 * alone, which FrameBits and ParityHolds both call.
 */
#include "format/frame.h"

#include <bit>

namespace taperix::format {
namespace {

// Two ones moved up to bits 10 and 11: 0xC00.
constexpr std::uint16_t kStopMask = ((1u << kStopBits) - 1u) << kFirstStopBit;

}  // namespace

std::string_view ToString(ParitySense parity) {
  return parity == ParitySense::kEven ? "even" : "odd";
}

bool ParityBitOf(std::uint8_t code, ParitySense parity) {
  const bool odd_ones = (std::popcount(code) & 1) != 0;
  // Code 0x07 has three ones, so even sends 1 and odd sends 0.
  return parity == ParitySense::kEven ? odd_ones : !odd_ones;
}

bool ParityHolds(std::uint8_t code, bool parity_bit, ParitySense parity) {
  return ParityBitOf(code, parity) == parity_bit;
}

std::uint16_t FrameBits(std::uint8_t code, ParitySense parity) {
  // The shift leaves the start bit 0: 0x41 in even parity gives 0xC82.
  std::uint32_t bits = static_cast<std::uint32_t>(code) << kFirstDataBit;
  if (ParityBitOf(code, parity)) bits |= 1u << kParityBit;
  bits |= kStopMask;
  return static_cast<std::uint16_t>(bits);
}

FrameContent ReadFrameBits(std::uint16_t bits) {
  FrameContent content;
  content.code = static_cast<std::uint8_t>(bits >> kFirstDataBit);
  content.parity_bit = ((bits >> kParityBit) & 1u) != 0;
  content.framing_ok = ((bits >> kStartBit) & 1u) == 0 && (bits & kStopMask) == kStopMask;
  return content;
}

}  // namespace taperix::format
