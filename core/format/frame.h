// The frame every byte is recorded in: twelve bits, sent in this order: the start bit 0, the
// eight data bits least significant first, the parity bit, two stop bits 1. Both decoders and
// both synthesizers take the layout and the parity rule from here.
#ifndef TAPERIX_FORMAT_FRAME_H_
#define TAPERIX_FORMAT_FRAME_H_

#include <cstdint>
#include <string_view>

namespace taperix::format {

inline constexpr int kFrameBits = 12;
// Where each part sits in the order of sending (bit 0 is sent first).
inline constexpr int kStartBit = 0;
inline constexpr int kFirstDataBit = 1;
inline constexpr int kDataBits = 8;
inline constexpr int kParityBit = 9;
inline constexpr int kFirstStopBit = 10;
inline constexpr int kStopBits = 2;

// The machines differ in the parity they send: the count of ones in the data and the parity bit
// together is even, or odd.
enum class ParitySense { kEven, kOdd };

// "even", "odd".
std::string_view ToString(ParitySense parity);

// The parity bit sent with code in the given sense.
bool ParityBitOf(std::uint8_t code, ParitySense parity);

// True when code and parity_bit together have the count of ones the sense asks for.
bool ParityHolds(std::uint8_t code, bool parity_bit, ParitySense parity);

// The twelve bits of code's frame: bit k of the result is the k-th bit sent.
std::uint16_t FrameBits(std::uint8_t code, ParitySense parity);

// What twelve received bits hold (bit k the k-th received; higher bits are ignored).
struct FrameContent {
  std::uint8_t code = 0;
  bool parity_bit = false;
  bool framing_ok = false;  // the start bit is 0 and both stop bits are 1

  friend bool operator==(const FrameContent&, const FrameContent&) = default;
};
FrameContent ReadFrameBits(std::uint16_t bits);

}  // namespace taperix::format

#endif  // TAPERIX_FORMAT_FRAME_H_
