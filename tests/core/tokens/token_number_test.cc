/*
 * Checks ParseTokenNumber against a table of field texts, each paired with the 32-bit value it
 * must give or with nullopt for a refusal. The table covers accepted spellings, then the limits of
 * the range, then text that is no number. One parameterized test compares the optional as a whole,
 * so a refusal and a value of 0 stay distinct.
 */
#include "tokens/token_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "tests/support/printable.h"

namespace taperix::tokens {
namespace {

struct NumberCase {
  std::string_view field;
  std::optional<std::int32_t> value;

  friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << Printable(c.field); }
};

class TokenNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TokenNumberTest, ReadsFieldByTheNumberRules) {
  EXPECT_EQ(ParseTokenNumber(GetParam().field), GetParam().value)
      << "field '" << GetParam().field << "'";
}

constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

// Decimal is bounded by the signed range, while hex may fill all 32 bits: "$80000000" is kMin and
// "$FFFFFFFF" is -1. Leading zeros do not count towards that width. Spaces are skipped in front
// only. The last literal is split because "\xBF65" would be read as one hex escape.
INSTANTIATE_TEST_SUITE_P(
    Forms, TokenNumberTest,
    ::testing::Values(
        // Every accepted spelling of 65.
        NumberCase{"65", 65}, NumberCase{"+65", 65}, NumberCase{"065", 65}, NumberCase{"$41", 65},
        NumberCase{"x41", 65}, NumberCase{"X41", 65}, NumberCase{"0x41", 65},
        NumberCase{"0X41", 65}, NumberCase{"   65", 65}, NumberCase{"  $41", 65},
        NumberCase{"  0x41", 65}, NumberCase{"$00000000041", 65}, NumberCase{"$4a", 74},
        NumberCase{"$4A", 74}, NumberCase{"-0", 0}, NumberCase{"-5", -5},
        // The 32-bit limits.
        NumberCase{"2147483647", kMax}, NumberCase{"-2147483648", kMin},
        NumberCase{"2147483648", std::nullopt}, NumberCase{"-2147483649", std::nullopt},
        NumberCase{"99999999999999999999", std::nullopt}, NumberCase{"$7FFFFFFF", kMax},
        NumberCase{"$80000000", kMin}, NumberCase{"$FFFFFFFF", -1},
        NumberCase{"$100000000", std::nullopt},
        // Not numbers.
        NumberCase{"", std::nullopt}, NumberCase{"   ", std::nullopt},
        NumberCase{"00x41", std::nullopt}, NumberCase{"+0x41", std::nullopt},
        NumberCase{"-$41", std::nullopt}, NumberCase{"+", std::nullopt},
        NumberCase{"$", std::nullopt}, NumberCase{"0x", std::nullopt},
        NumberCase{"x", std::nullopt}, NumberCase{"65 ", std::nullopt},
        NumberCase{"\t65", std::nullopt}, NumberCase{"6 5", std::nullopt},
        NumberCase{"$4G", std::nullopt}, NumberCase{"65h", std::nullopt},
        NumberCase{"--1", std::nullopt}, NumberCase{"+-1", std::nullopt},
        NumberCase{"\xEF\xBB\xBF"
                   "65",
                   std::nullopt}));

}  // namespace
}  // namespace taperix::tokens
