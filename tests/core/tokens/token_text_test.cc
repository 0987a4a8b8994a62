#include "tokens/token_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/printable.h"

namespace taperix::tokens {
namespace {

struct TextCase {
  std::string_view bytes;
  std::string_view utf8;

  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << Printable(c.bytes); }
};

class TokenTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TokenTextTest, TurnsBytesIntoUtf8) {
  EXPECT_EQ(TokenTextToUtf8(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, TokenTextTest,
    ::testing::Values(
        TextCase{"", ""}, TextCase{"GOTO1", "GOTO1"},
        // Valid UTF-8 stays as it is.
        TextCase{"X↔M00", "X↔M00"}, TextCase{"sin⁻¹", "sin⁻¹"}, TextCase{"\xF0\x9F\x98\x80", "😀"},
        // Anything else is Windows-1252, byte by byte.
        TextCase{"Abtastgr\xF6\xDF"
                 "e",
                 "Abtastgröße"},
        TextCase{"\x80\x84\x93\x94\x99\x9F", "€„“”™Ÿ"}, TextCase{"\xD7\xF7", "×÷"},
        TextCase{"\xB0'\"", "°'\""},
        // One invalid byte makes the whole text Windows-1252, even its UTF-8-looking parts.
        TextCase{"\xC3\xA4\xFF", "Ã¤ÿ"},
        // Bytes the code page leaves undefined keep their number as a C1 control point.
        TextCase{"\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
        // Overlong forms, surrogates and truncated sequences are not UTF-8.
        TextCase{"\xC0\xAF", "À¯"}, TextCase{"\xED\xA0\x80", "í\u00A0€"},
        TextCase{"\xE2\x86", "â†"}, TextCase{"\xF4\x90\x80\x80", "ô\u0090€€"}));

// Appending keeps what the string held and adds the same text TokenTextToUtf8 gives, for each
// of its three ways: ASCII, valid UTF-8 and the code page.
TEST(AppendTokenTextUtf8, AppendsTheConvertedText) {
  std::string out = "A\xC3\xA4";
  AppendTokenTextUtf8("GOTO", out);
  AppendTokenTextUtf8("X\xE2\x86\x94", out);
  AppendTokenTextUtf8("gr\xF6\x80", out);
  AppendTokenTextUtf8("", out);
  EXPECT_EQ(out, "A\xC3\xA4GOTOX\xE2\x86\x94gr\xC3\xB6\xE2\x82\xAC");
}

}  // namespace
}  // namespace taperix::tokens
