/*
 * Checks how a code byte is packed into a 12-bit frame and read back. Expected frames are written
 * as text in sending order, and Sent and FromSent translate between that text and the integer,
 * whose bit 0 goes out first. Packing is compared with fixed patterns, then packing and reading
 * are run against each other for every code in both parity senses. Reading alone is given damaged
 * start and stop bits.
 */
#include "format/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace taperix::format {
namespace {

// The bits written out in the order sent, so that a table shows a frame as a reader would.
std::string Sent(std::uint16_t bits) {
  std::string text;
  for (int k = 0; k < kFrameBits; ++k) text += ((bits >> k) & 1u) != 0 ? '1' : '0';
  return text;
}

// Character k sets bit k, so spaces must be stripped first or they would shift every bit after
// them.
std::uint16_t FromSent(const std::string& text) {
  std::uint16_t bits = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '1') bits = static_cast<std::uint16_t>(bits | (1u << k));
  }
  return bits;
}

// The parity bit makes the number of ones in data and parity together even or odd. 0x83 has three
// ones, so in the odd sense its parity bit is 0.
TEST(Frame, BitsGoStartDataLeastSignificantFirstParityStop) {
  const struct {
    std::uint8_t code;
    ParitySense parity;
    const char* sent;  // start, d0..d7, parity, stop, stop
  } cases[] = {
      {0x00, ParitySense::kEven, "0 00000000 0 11"}, {0x00, ParitySense::kOdd, "0 00000000 1 11"},
      {0x01, ParitySense::kEven, "0 10000000 1 11"}, {0x80, ParitySense::kEven, "0 00000001 1 11"},
      {0x83, ParitySense::kOdd, "0 11000001 0 11"},  {0xFF, ParitySense::kEven, "0 11111111 0 11"},
      {0x2B, ParitySense::kOdd, "0 11010100 1 11"},  {0xA5, ParitySense::kEven, "0 10100101 0 11"},
  };
  for (const auto& c : cases) {
    std::string want = c.sent;
    std::erase(want, ' ');
    EXPECT_EQ(Sent(FrameBits(c.code, c.parity)), want) << int{c.code} << " " << ToString(c.parity);
  }
}

TEST(Frame, EveryCodeComesBackInBothSensesAndKeepsItsParity) {
  for (const ParitySense parity : {ParitySense::kEven, ParitySense::kOdd}) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int value = 0; value < 256; ++value) {
      const auto code = static_cast<std::uint8_t>(value);
      const FrameContent content = ReadFrameBits(FrameBits(code, parity));
      EXPECT_EQ(content.code, code);
      EXPECT_TRUE(content.framing_ok) << value;
      EXPECT_TRUE(ParityHolds(code, content.parity_bit, parity)) << value;
      EXPECT_FALSE(ParityHolds(code, !content.parity_bit, parity)) << value;
      // The senses differ in every code's parity bit.
      const ParitySense other =
          parity == ParitySense::kEven ? ParitySense::kOdd : ParitySense::kEven;
      EXPECT_NE(ParityBitOf(code, parity), ParityBitOf(code, other)) << value;
    }
  }
}

// The expected fields are code, parity bit and framing. A bad start or stop bit clears only the
// framing flag; code and parity bit are still reported as sent. Whether the parity fits is left to
// ParityHolds, as reading is not told the sense.
TEST(Frame, ReadingChecksStartAndBothStopBits) {
  const struct {
    const char* sent;
    FrameContent want;
  } cases[] = {
      {"0 10000000 1 11", {0x01, true, true}},
      {"1 10000000 1 11", {0x01, true, false}},  // start bit 1
      {"0 10000000 1 01", {0x01, true, false}},  // first stop bit 0
      {"0 10000000 1 10", {0x01, true, false}},  // second stop bit 0
      {"0 01100000 0 11", {0x06, false, true}},
      {"0 11111111 1 00", {0xFF, true, false}},
  };
  for (const auto& c : cases) {
    std::string sent = c.sent;
    std::erase(sent, ' ');
    EXPECT_EQ(ReadFrameBits(FromSent(sent)), c.want) << c.sent;
  }
  // Bits past the frame are no part of it.
  EXPECT_EQ(ReadFrameBits(static_cast<std::uint16_t>(FrameBits(0x42, ParitySense::kEven) | 0xF000)),
            ReadFrameBits(FrameBits(0x42, ParitySense::kEven)));
}

TEST(Frame, SensesHaveTheirNames) {
  EXPECT_EQ(ToString(ParitySense::kEven), "even");
  EXPECT_EQ(ToString(ParitySense::kOdd), "odd");
  EXPECT_FALSE(ParityBitOf(0x00, ParitySense::kEven));
  EXPECT_TRUE(ParityBitOf(0x01, ParitySense::kEven));
  EXPECT_TRUE(ParityBitOf(0x00, ParitySense::kOdd));
  EXPECT_FALSE(ParityBitOf(0x83, ParitySense::kOdd));
}

}  // namespace
}  // namespace taperix::format
