// The encoder's settings read as text against their ranges, and program text respelled in ASCII:
// what the command-line tool and the page both read the encoder's fields and edited text with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "encoder/ascii_respelling.h"
#include "encoder/encode_ranges.h"
#include "encoder/program_encoder.h"
#include "tokens/ascii_spellings.h"
#include "tokens/leading_bytes.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_file.h"

namespace taperix::encoder {
namespace {

const std::filesystem::path kDaten = TAPERIX_DATEN_DIR;

// An empty optional stands for refused. The range runs from 0.1 to 600 with both ends allowed, so
// "0" and "600.01" are numbers but fail on the range, while " 5", "+5" and "0x10" fail on their
// form.
TEST(ReadNumberIn, TakesPlainDecimalNumbersWithinTheRangeAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"2", 2},     {"0.1", 0.1}, {"600", 600},   {"2.5e1", 25}, {".5", 0.5}, {"5.", 5},
      {"1E2", 100}, {"0", {}},    {"600.01", {}}, {"1000", {}},  {"", {}},    {" 5", {}},
      {"5 ", {}},   {"+5", {}},   {"5,5", {}},    {"abc", {}},   {"inf", {}}, {"nan", {}},
      {"0x10", {}}, {"1e", {}},   {"1e999", {}},  {"-", {}},     {".", {}},   {"--1", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNumberIn(c.text, kLeadInSecondsRange), c.value) << "'" << c.text << "'";
  }
  // A minus sign is readable in itself; the range decides whether the value is taken.
  EXPECT_EQ(ReadNumberIn("-3", {-5, 5}), -3);
}

// The ends are printed without trailing zeros, and the refused text is quoted as it was given.
TEST(NumberExpected, SaysTheRangeAndTheTextAsTheToolDoes) {
  EXPECT_EQ(NumberExpected("0", kLeadInSecondsRange), "expects a number from 0.1 to 600, not '0'");
  EXPECT_EQ(NumberExpected("128", kLevelRange), "expects a number from 1 to 127, not '128'");
  EXPECT_EQ(NumberExpected("1", kRecordingRateRange),
            "expects a number from 8000 to 192000, not '1'");
}

// The respelling may look different from the source, so the two are compared by the bytes they
// encode to. The × in the second text is outside ASCII and has to be respelled.
TEST(RespellInAscii, GivesSevenBitTextThatReadsAsTheSameCodes) {
  tokens::TokenTables tokens{};
  tokens::LoadTokenFile(kDaten / "code.csv", tokens, format::kCodeTable);
  tokens::LoadTokenFile(kDaten / "Alpha.csv", tokens, format::kAlphaTable);
  tokens::LoadAsciiFile(kDaten / "Ascii.csv", tokens);
  for (const char* text : {"P3\n\"SUM\" 1 + 2 = HLT\n",
                           "P5\n\"SINE\" LBL0\nMR00 + 1 5 = Min00 sin × 1 0 0 = HLT\nGOTO0\n"}) {
    const std::optional<std::string> ascii = RespellInAscii(text, tokens);
    ASSERT_TRUE(ascii.has_value()) << text;
    EXPECT_TRUE(std::all_of(ascii->begin(), ascii->end(), [](char c) {
      // Where char is signed, a byte of 0x80 or more is negative and would pass the comparison
      // without the cast.
      return static_cast<unsigned char>(c) < 0x80;
    })) << *ascii;
    EXPECT_EQ(EncodeProgramBytes(*ascii, tokens, tokens::DefaultLeadingBytes()),
              EncodeProgramBytes(text, tokens, tokens::DefaultLeadingBytes()))
        << *ascii;
  }
  // Text that does not tokenize throws; it does not come back as an empty optional.
  EXPECT_THROW(RespellInAscii("P1\n@@\n", tokens), tokens::ProgramTextError);
}

}  // namespace
}  // namespace taperix::encoder
