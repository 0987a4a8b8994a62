// The leading bytes: read from hexadecimal, written back, taken from decoded steps, described.
#include "tokens/leading_bytes.h"
#include "format/block.h"
#include "format/decoded_program.h"
#include "tokens/token_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace taperix::tokens {
namespace {

// A text and the eight bytes it must parse to; bytes[0] belongs to step -7 and bytes[7] to step 0.
struct ParseCase {
  std::string text;
  LeadingBytes bytes;
};

class ParseLeadingBytesTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLeadingBytesTest, ReadsTheForm) {
  const LeadingBytes bytes = ParseLeadingBytes(GetParam().text);
  EXPECT_EQ(bytes, GetParam().bytes);
  // The written form must itself be an accepted input, whichever form the bytes were read from, so
  // FormatLeadingBytes and ParseLeadingBytes have to change together.
  EXPECT_EQ(ParseLeadingBytes(FormatLeadingBytes(bytes)), bytes);
}

// Separators may be blanks, commas, semicolons, tabs or line feeds, and each byte may carry $, 0x
// or 0X. Separated groups may have a single digit, so "1 2 3" starts with 01 02 03, while an
// unbroken run of 16 digits is cut into pairs: "04E0..." starts with 04 E0.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseLeadingBytesTest,
    ::testing::Values(ParseCase{"00 00 00 00 00 00 00 01", {0, 0, 0, 0, 0, 0, 0, 1}},
                      ParseCase{"$04 $E0 $12 $01 $01 $77 $99 $33",
                                {0x04, 0xE0, 0x12, 0x01, 0x01, 0x77, 0x99, 0x33}},
                      ParseCase{"0x04,0xe0, 0x3a,0X12;ff ff\tff\nFF",
                                {0x04, 0xE0, 0x3A, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}},
                      ParseCase{"04E0120101779933",
                                {0x04, 0xE0, 0x12, 0x01, 0x01, 0x77, 0x99, 0x33}},
                      ParseCase{" 1 2 3 4 5 6 7 8 ", {1, 2, 3, 4, 5, 6, 7, 8}}));

// The count must be exactly eight, and a group of three digits is refused rather than cut up. A
// prefix needs its digits attached: "$" followed by a blank is an error, and a bare "0x" is not
// skipped even though eight good bytes follow it.
TEST(ParseLeadingBytes, RejectsWhatIsNotEightHexadecimalBytes) {
  for (const char* text :
       {"", "00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 0G",
        "000 00 00 00 00 00 00", "$ 00 00 00 00 00 00 00", "0x 00 00 00 00 00 00 00 00"}) {
    EXPECT_THROW(ParseLeadingBytes(text), LeadingBytesError) << "'" << text << "'";
  }
  try {
    ParseLeadingBytes("00 00 00");
  } catch (const LeadingBytesError& error) {
    EXPECT_STREQ(error.what(), "expected 8 leading bytes in hexadecimal, got 3");
  }
}

TEST(FormatLeadingBytes, WritesUpperCaseBlankSeparated) {
  // 0F, 00 and 01 keep their leading zero, so each byte takes two digits.
  EXPECT_EQ(FormatLeadingBytes({0x04, 0xE0, 0x3A, 0x12, 0xFF, 0x0F, 0x00, 0x01}),
            "04 E0 3A 12 FF 0F 00 01");
}

TEST(LeadingBytesOf, TakesStepsMinus7To0) {
  std::vector<format::DecodedByte> steps;
  // The codes follow the step number: step -7 gets 0x50 - 7 = 0x49 and step 0 gets 0x50. Step 1
  // with 0x51 is added on purpose, as it must not turn up in the result.
  for (int step = format::kFirstStep; step <= 1; ++step) {
    steps.push_back({.step = step, .code = static_cast<std::uint8_t>(0x50 + step)});
  }
  EXPECT_EQ(LeadingBytesOf(steps), (LeadingBytes{0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50}));
  // Missing steps read as 0.
  EXPECT_EQ(LeadingBytesOf(std::span(steps).first(2)), (LeadingBytes{0x49, 0x4A, 0, 0, 0, 0, 0, 0}));
}

TEST(DefaultLeadingBytes, LetTheDecoderBuildProgramText) {
  const LeadingBytes bytes = DefaultLeadingBytes();
  // With a zero at step 0, BuildProgramText returns no text at all; an odd number of 2B escapes
  // among these bytes would leave step 1 in the alpha table.
  EXPECT_NE(bytes.back(), 0);
  EXPECT_FALSE(LeadingBytesSwitchToAlpha(bytes));
}

// Step 1 as decoded: its code in its table.
format::DecodedByte StepOne(std::uint8_t code, std::uint8_t table) {
  return {.step = format::kFirstProgramStep, .code = code, .table = table};
}

// One set of leading bytes with what its description must and must not say. first_step is step 1
// as decoded, or nullopt when the recording ends before it.
struct DescribeCase {
  std::string name;
  LeadingBytes bytes;
  std::optional<format::DecodedByte> first_step;
  std::vector<std::string> present;  // substrings some line must hold
  std::vector<std::string> absent;   // substrings no line may hold
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its name in its output,
// instead of dumping the bytes of the struct.
void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.name; }

class DescribeLeadingBytesTest : public ::testing::TestWithParam<DescribeCase> {};

// The part has to lie within a single line; a match across two lines does not count.
bool AnyLineHolds(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

TEST_P(DescribeLeadingBytesTest, SaysWhatIsKnownAndNoMore) {
  const DescribeCase& c = GetParam();
  TokenTables tokens;
  // Only the alpha table is loaded, as the characters of a file name come from it; the code table
  // stays empty here.
  LoadTokenFile(std::filesystem::path(TAPERIX_DATEN_DIR) / "Alpha.csv", tokens, kAlphaTable);
  const std::vector<std::string> lines = DescribeLeadingBytes(c.bytes, c.first_step, tokens);
  // The whole description goes into each failure message, since a missing part is hard to judge
  // without the lines that are there.
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  for (const std::string& part : c.present)
    EXPECT_TRUE(AnyLineHolds(lines, part)) << part << "\n" << all;
  for (const std::string& part : c.absent)
    EXPECT_FALSE(AnyLineHolds(lines, part)) << part << "\n" << all;
}

// Name codes are put together from nibbles: step 0 holds the high nibbles of c1 and c2, step -3
// their low ones. Default has 01 and 00 there, giving [00][10]; StepZeroIsZero has 00 and 01,
// giving [00][01]. In the FX-502P layout 3A 12 reads as 1, 2 from step -4 and 3 from step -5, thus
// 123; CA 1B has the nibbles C and B, so no number may be shown, not even a part of it. A single
// 2B puts step 1 in the alpha table, where 03 no longer marks P3.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescribeLeadingBytesTest,
    ::testing::Values(DescribeCase{"Default",
                                   DefaultLeadingBytes(),
                                   StepOne(0x00, kCodeTable),
                                   {"00 00 00 00 00 00 00 01", "unknown file type 00 00",
                                    "not the FX-502P layout",
                                    "file name \"[00][10][00][00][00][00]\"",
                                    "program area P0 (step 1)"},
                                   {"no program text", "alpha table", "FX-502P file number"}},
                      DescribeCase{"Fx502pLayout",
                                   {0x04, 0xE0, 0x3A, 0x12, 0xFF, 0xFF, 0xFF, 0xFF},
                                   StepOne(0x07, kCodeTable),
                                   {"steps -7, -6: file type 04 E0, that of the documented "
                                    "example header",
                                    "FX-502P file number 123 (3A 12)", "program area P7"},
                                   {"not the FX-502P layout", "unknown file type"}},
                      DescribeCase{"OtherFileTypes",
                                   {0xE0, 0x04, 0x12, 0x01, 0x01, 0x77, 0x99, 0x33},
                                   StepOne(0x00, kCodeTable),
                                   {"unknown file type E0 04"},
                                   {"example header"}},
                      DescribeCase{"Fx502pLayoutWithoutDecimalDigits",
                                   {0x04, 0xE0, 0xCA, 0x1B, 0xFF, 0xFF, 0xFF, 0xFF},
                                   StepOne(0x07, kCodeTable),
                                   {"CA 1B, the FX-502P layout but no decimal digits"},
                                   {"file name", "file number 1"}},
                      DescribeCase{"NibbleAButNoFfTail",
                                   {0x04, 0xE0, 0x3A, 0x12, 0xFF, 0xFF, 0xFF, 0x01},
                                   StepOne(0x07, kCodeTable),
                                   {"not the FX-502P layout", "3A 12 FF FF FF 01"},
                                   {"file number"}},
                      DescribeCase{"StepZeroIsZero",
                                   {0x04, 0xE0, 0x12, 0x01, 0x01, 0x77, 0x99, 0x00},
                                   std::nullopt,
                                   {"step 0 is 00: no program text", "step 1: not decoded",
                                    "file name \"[00][01]ab12\""},
                                   {"program area P"}},
                      DescribeCase{"OddEscapes",
                                   {0x2B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
                                   StepOne(0x30, kAlphaTable),
                                   {"alpha table", "step 1 (30) is no program area mark"},
                                   {"program area P"}},
                      DescribeCase{"AreaCodeInTheAlphaTable",
                                   {0x2B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
                                   StepOne(0x03, kAlphaTable),
                                   {"step 1 (03) is no program area mark"},
                                   {"program area P3"}}));

}  // namespace
}  // namespace taperix::tokens
