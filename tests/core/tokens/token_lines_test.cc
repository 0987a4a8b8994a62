/*
 * Runs SplitTokenLines over a table of texts and compares the lines with the expected list. Each
 * SplitCase goes through Lines, which copies the views into owned strings so that they compare
 * directly with the expected strings. PrintTo names a failing case by its input.
 */
#include "tokens/token_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/printable.h"

namespace taperix::tokens {
namespace {

using Strings = std::vector<std::string>;

Strings Lines(std::string_view text) {
  Strings lines;
  for (const std::string_view line : SplitTokenLines(text)) lines.emplace_back(line);
  return lines;
}

struct SplitCase {
  std::string_view input;
  Strings parts;

  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << Printable(c.input); }
};

class TokenLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TokenLinesTest, CutsTextIntoLines) { EXPECT_EQ(Lines(GetParam().input), GetParam().parts); }

using namespace std::string_view_literals;

// A break ends a line and does not separate two, so "a\nb\n" gives two lines and "\n" one empty
// line. "\r\n" counts as one break but "\n\r" as two.
INSTANTIATE_TEST_SUITE_P(
    Breaks, TokenLinesTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"a", {"a"}}, SplitCase{"a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"a\rb\r", {"a", "b"}}, SplitCase{"a\nb\n", {"a", "b"}},
                      SplitCase{"a\nb", {"a", "b"}}, SplitCase{"a\n\rb", {"a", "", "b"}},
                      SplitCase{"a\r\n\r\nb", {"a", "", "b"}}, SplitCase{"\n", {""}},
                      SplitCase{"a\n\n", {"a", ""}}, SplitCase{"a\r\r\nb", {"a", "", "b"}},
                      // The text ends at its first zero byte.
                      SplitCase{"a\nb\0c\nd"sv, {"a", "b"}}, SplitCase{"\0a"sv, {}},
                      SplitCase{"a\n\0"sv, {"a"}}));

}  // namespace
}  // namespace taperix::tokens
