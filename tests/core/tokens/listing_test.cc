/*
 * Checks how one decoded step is laid out as a line of the listing, and how its code is written in
 * binary. The line holds the step, the eight bits, the code in hexadecimal and the token text, in
 * that order. Fixed examples pin the exact characters, then a sweep over extreme values compares
 * the result with snprintf. The sweep takes its bits from ByteToBin, so it relies on the first
 * test for them.
 */
#include "tokens/listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace taperix::tokens {
namespace {

// Only the low byte counts: 261 is 0x105, so it shows the bits of 5.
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
  // 3 for the step, 3 for " : ", 8 bits, a blank, 3 for the code and a blank make 19; an empty
  // token adds nothing.
  EXPECT_EQ(FormatListingLine(-7, 0, "").size(), 19u);
  EXPECT_EQ(FormatListingLine(12, 43, "T2B"), " 12 : 00101011  2B T2B");
  EXPECT_EQ(FormatListingLine(5, 255, "x"), "  5 : 11111111  FF x");
  EXPECT_EQ(FormatListingLine(1023, 0xAC, "\xC3\x84"), "1023 : 10101100  AC \xC3\x84");
}

// The fields are laid out by hand; they must come out as the printf format the listing names,
// also for steps and codes no decoding produces (wide, negative, above one byte), and with token
// texts of any length.
TEST(FormatListingLine, MatchesItsPrintfFormat) {
  const int steps[] = {std::numeric_limits<int>::min(),
                       -1000,
                       -100,
                       -99,
                       -10,
                       -9,
                       -1,
                       0,
                       1,
                       9,
                       10,
                       99,
                       100,
                       999,
                       1000,
                       123456,
                       std::numeric_limits<int>::max()};
  const std::uint16_t codes[] = {0, 1, 0xF, 0x10, 0xFF, 0x100, 0xABC, 0xFFF, 0x1000, 0xFFFF};
  const std::string tokens[] = {"", "tok", std::string(36, 'x'), std::string(37, 'y'),
                                std::string(200, 'z')};
  for (const int step : steps) {
    for (const std::uint16_t code : codes) {
      for (const std::string& token : tokens) {
        // The token is appended outside snprintf, so its 200 characters never touch this buffer;
        // the longest head, with an 11-character step and a 4-digit code, takes 28.
        char head[64];
        std::snprintf(head, sizeof head, "%3d : %s %3X ", step, ByteToBin(code).c_str(),
                      static_cast<unsigned>(code));
        EXPECT_EQ(FormatListingLine(step, code, token), head + token)
            << step << " " << code << " " << token.size();
      }
    }
  }
}

}  // namespace
}  // namespace taperix::tokens
