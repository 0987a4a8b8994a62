#include "tokens/token_fields.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/printable.h"

namespace taperix::tokens {
namespace {

using Strings = std::vector<std::string>;

struct SplitCase {
  std::string_view input;
  Strings parts;

  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << Printable(c.input); }
};

class TokenFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TokenFieldsTest, CutsLineIntoFields) {
  EXPECT_EQ(SplitTokenFields(GetParam().input), GetParam().parts)
      << "line '" << GetParam().input << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TokenFieldsTest,
    ::testing::Values(
        SplitCase{"", {}}, SplitCase{" \t ", {}}, SplitCase{"65,x,A", {"65", "x", "A"}},
        // Blanks around fields vanish; blanks alone separate fields.
        SplitCase{"  65 , x ,\tA  ", {"65", "x", "A"}}, SplitCase{"65 x A", {"65", "x", "A"}},
        SplitCase{"65\tx\x01"
                  "A",
                  {"65", "x", "A"}},
        // Empty fields only come from commas or two quotes.
        SplitCase{"65,,", {"65", "", ""}}, SplitCase{",65", {"", "65"}},
        SplitCase{"65,,A", {"65", "", "A"}}, SplitCase{"\"\",65", {"", "65"}},
        // A final comma adds an empty field, a comma followed by blanks adds none.
        SplitCase{"65,x,", {"65", "x", ""}}, SplitCase{"65,x, ", {"65", "x"}},
        SplitCase{"65,x,\t", {"65", "x"}},
        // Quoted fields keep blanks and commas; doubled quotes give one.
        SplitCase{"65,,\"GSB P0\"", {"65", "", "GSB P0"}},
        SplitCase{"65,,\"a, b\"", {"65", "", "a, b"}}, SplitCase{"43,,\"\"\"\"", {"43", "", "\""}},
        SplitCase{"1,,\"say \"\"hi\"\"\"", {"1", "", "say \"hi\""}},
        SplitCase{"\"65 \",x", {"65 ", "x"}}, SplitCase{"\" x\"", {" x"}},
        // A missing closing quote takes the rest of the line.
        SplitCase{"65,,\"open, text ", {"65", "", "open, text "}},
        SplitCase{"65,,\"", {"65", "", ""}},
        // A quoted field ends at its closing quote even when characters follow directly.
        SplitCase{"65,,\"ab\"cd", {"65", "", "ab", "cd"}},
        // A quote after the first character of a plain field is an ordinary character.
        SplitCase{"65,,a\"b", {"65", "", "a\"b"}}, SplitCase{"65,,°'\"", {"65", "", "°'\""}},
        // Unquoted, a blank cuts the text; the rest becomes further fields.
        SplitCase{"65,,GSB P0", {"65", "", "GSB", "P0"}},
        // Bytes above 127 (UTF-8 or a single-byte code page) are ordinary characters.
        SplitCase{"90,,X\xE2\x86\x94M00", {"90", "", "X\xE2\x86\x94M00"}},
        SplitCase{"90,,\xE4\xA0", {"90", "", "\xE4\xA0"}}));

}  // namespace
}  // namespace taperix::tokens
