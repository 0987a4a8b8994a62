/*
 * Checks decoding, encoding, validation and column counting of UTF-8. The decode table drives
 * DecodeUtf8 one sequence at a time and feeds what it accepts back through AppendUtf8, so the two
 * must agree. The remaining tests give whole strings to IsValidUtf8 and Utf8Columns, which treat
 * broken bytes differently: one refuses the text, the other still counts them.
 */
#include "tokens/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/printable.h"

namespace taperix::tokens {
namespace {

struct DecodeCase {
  std::string_view bytes;
  std::size_t length;  // 0: not valid UTF-8 at the start
  char32_t code_point;

  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << Printable(c.bytes); }
};

class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, ReadsOneSequenceStrictly) {
  const DecodeCase& c = GetParam();
  char32_t code_point = 0;
  EXPECT_EQ(DecodeUtf8(c.bytes, code_point), c.length);
  if (c.length > 0) {
    EXPECT_EQ(code_point, c.code_point);
    // What decodes is written back byte for byte.
    std::string written;
    AppendUtf8(code_point, written);
    // Only the decoded prefix is compared: "\xC3\x84x" has length 2, so the x stays out.
    EXPECT_EQ(written, c.bytes.substr(0, c.length));
  }
}

// The refused cases sit just past a limit: E0 9F BF would give 0x7FF, which fits two bytes, F0 8F
// BF BF 0xFFFF, which fits three, and F4 90 80 80 0x110000.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeUtf8Test,
    ::testing::Values(DecodeCase{"A", 1, U'A'}, DecodeCase{"\x7F", 1, 0x7F},
                      DecodeCase{"\xC3\x84x", 2, 0xC4}, DecodeCase{"\xE2\x82\xAC", 3, 0x20AC},
                      DecodeCase{"\xF0\x9F\x98\x80", 4, 0x1F600},
                      DecodeCase{"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
                      // Overlong forms, surrogates, beyond U+10FFFF, stray and cut sequences.
                      DecodeCase{"\xC0\x80", 0, 0}, DecodeCase{"\xC1\xBF", 0, 0},
                      DecodeCase{"\xE0\x9F\xBF", 0, 0}, DecodeCase{"\xF0\x8F\xBF\xBF", 0, 0},
                      DecodeCase{"\xED\xA0\x80", 0, 0}, DecodeCase{"\xF4\x90\x80\x80", 0, 0},
                      DecodeCase{"\xF8\x88\x80\x80\x80", 0, 0}, DecodeCase{"\x80", 0, 0},
                      DecodeCase{"\xC3", 0, 0}, DecodeCase{"\xE2\x82", 0, 0},
                      DecodeCase{"\xC3\x41", 0, 0}, DecodeCase{"", 0, 0}));

TEST(IsValidUtf8, NeedsEverySequenceValid) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("GOTO \xC3\x84\xE2\x86\x94"));
  EXPECT_FALSE(IsValidUtf8("GOTO \xC4"));
  EXPECT_FALSE(IsValidUtf8("ok\xE2\x86"));
}

TEST(Utf8Columns, CountsCharactersAndEachBrokenByteOnce) {
  struct Case {
    std::string_view text;
    std::size_t columns;
  };
  // "x\xE2\x82\xAC\xF0\x9F\x98\x80" is eight bytes but three columns, from sequences of one, three
  // and four bytes.
  for (const Case& c :
       {Case{"", 0}, Case{"GOTO", 4}, Case{"\xC3\x84", 1}, Case{"x\xE2\x82\xAC\xF0\x9F\x98\x80", 3},
        // A stray continuation byte, a cut sequence, a byte no sequence starts with.
        Case{"\x80", 1}, Case{"A\xC3", 2}, Case{"\xFF\xFEz", 3}}) {
    EXPECT_EQ(Utf8Columns(c.text), c.columns) << Printable(c.text);
  }
}

}  // namespace
}  // namespace taperix::tokens
