/*
 * Holds the bit string of a byte and the whole listing line against literal texts.
 */
#include "tokens/listing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace taperix {
namespace {

// 261 is 0x105, whose low eight bits are 5, and 0xFF00 has none of them set.
TEST(ByteToBin, WritesBitSevenFirstAndIgnoresHighBits) {
  const struct {
    std::uint16_t value;
    const char* bits;
  } cases[] = {{0, "00000000"},   {255, "11111111"}, {128, "10000000"},   {5, "00000101"},
               {200, "11001000"}, {261, "00000101"}, {0xFF00, "00000000"}};
  for (const auto& c : cases) EXPECT_EQ(ByteToBin(c.value), c.bits) << c.value;
}

TEST(FormatListingLine, LaysOutTheFields) {
  EXPECT_EQ(FormatListingLine(-7, 0, ""), " -7 : 00000000   0 ");
  // Step 3, colon with blanks 3, bits 8, blank 1, hex 3, and a last blank that stays without a
  // text: 19.
  EXPECT_EQ(FormatListingLine(-7, 0, "").size(), 19u);
  EXPECT_EQ(FormatListingLine(12, 43, "T2B"), " 12 : 00101011  2B T2B");
  EXPECT_EQ(FormatListingLine(5, 255, "x"), "  5 : 11111111  FF x");
  EXPECT_EQ(FormatListingLine(1023, 0xAC, "\xC3\x84"), "1023 : 10101100  AC \xC3\x84");
}

}  // namespace
}  // namespace taperix
