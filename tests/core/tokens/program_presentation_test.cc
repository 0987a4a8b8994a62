#include "tokens/program_presentation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/block.h"
#include "format/decoded_program.h"
#include "tests/support/golden.h"
#include "tokens/listing.h"
#include "tokens/utf8.h"

namespace taperix::tokens {
namespace {

using testing::MakeGoldenTokens;

constexpr double kRate = 1000;

// Steps -7 to 3: an FX-602P header naming the file "ABab12" (codes 30 31 90 91 71 72, which
// the test tables do not spell as characters), then the escape to the alpha table,
// Ä (two bytes of UTF-8, one column), and the end code; step 2 failed its parity check. Each frame
// takes 100 samples from sample 100 on.
format::DecodedProgram Program(std::size_t steps = 11) {
  const std::vector<std::uint8_t> codes = {0x04, 0xE0, 0x12, 0x01, 0x01, 0x77,
                                           0x99, 0x33, 0x2B, 0x5B, 0xFF};
  format::DecodedProgram program;
  std::uint8_t table = kCodeTable;
  for (std::size_t k = 0; k < steps; ++k) {
    table = format::TableFor(codes[k], table);
    program.bytes.push_back({.step = format::StepOfIndex(k),
                             .code = codes[k],
                             .table = table,
                             .first_sample = 100 + 100 * static_cast<std::int64_t>(k),
                             .last_sample = 199 + 100 * static_cast<std::int64_t>(k),
                             .confidence = 0.8});
  }
  if (steps > 9) program.bytes[9].status = format::ByteStatus::kParity;
  return program;
}

TEST(PresentProgram, ListsEveryByteWithTheTokenOfItsTable) {
  const ProgramPresentation shown = PresentProgram(Program(), MakeGoldenTokens());
  ASSERT_EQ(shown.listing.size(), 12u);
  EXPECT_EQ(shown.listing[0], kListingHeader);
  EXPECT_EQ(shown.listing[1], " -7 : 00000100   4 ");
  EXPECT_EQ(shown.listing[9], "  1 : 00101011  2B a2B");
  EXPECT_EQ(shown.listing[10], "  2 : 01011011  5B \xC3\x84");
  EXPECT_EQ(shown.token_texts,
            (std::vector<std::string>{"", "", "", "", "", "", "", "", "a2B", "\xC3\x84", "aFF"}));
  // Alpha-table tokens are not followed by a blank; the text stops before the end code.
  EXPECT_EQ(shown.text, "a2B\xC3\x84");
  EXPECT_EQ(shown.not_ok, 1);
  EXPECT_EQ(shown.file_label.name, "[30][31][90][91][71][72]");
  ASSERT_FALSE(shown.leading_description.empty());
  EXPECT_EQ(shown.leading_description[0], "leading bytes (steps -7 to 0): 04 E0 12 01 01 77 99 33");
}

TEST(PresentProgram, TimeAndStatusColumnsStandUnderTheirHeadings) {
  const ProgramPresentation shown = PresentProgram(Program(), MakeGoldenTokens(),
                                                   {.time_and_status = true, .sample_rate = kRate});
  ASSERT_EQ(shown.listing.size(), 12u);
  EXPECT_EQ(shown.listing[0], kTimedListingHeader);
  EXPECT_EQ(shown.listing[9], "  1 : 00101011  2B a2B" + std::string(9, ' ') + "0.900");
  // Padded by columns, not bytes: Ä takes two bytes but one column.
  EXPECT_EQ(shown.listing[10],
            "  2 : 01011011  5B \xC3\x84" + std::string(11, ' ') + "1.000  parity");
  // Every time ends in the same column, under its heading.
  const std::string& header = shown.listing[0];
  const std::size_t heading_first = Utf8Columns(header.substr(0, header.find("Time")));
  const std::size_t time_end =
      Utf8Columns(shown.listing[1].substr(0, shown.listing[1].find('.') + 4));
  EXPECT_GT(time_end, heading_first);
  EXPECT_LE(time_end, heading_first + 4);
  for (std::size_t k = 1; k < shown.listing.size(); ++k) {
    const std::string& line = shown.listing[k];
    EXPECT_EQ(Utf8Columns(line.substr(0, line.find('.') + 4)), time_end) << line;
  }
  // Only the byte that is not ok ends in a status word.
  for (std::size_t k = 1; k < shown.listing.size(); ++k) {
    EXPECT_EQ(shown.listing[k].ends_with("  parity"), k == 10) << shown.listing[k];
  }
}

TEST(PresentProgram, ARepairedByteIsShownCountedAndKeepsTheProgramFromBeingClean) {
  format::DecodedProgram program = Program();
  program.bytes[9].status = format::ByteStatus::kOk;
  program.bytes[8].status = format::ByteStatus::kRepaired;
  const ProgramPresentation shown =
      PresentProgram(program, MakeGoldenTokens(), {.time_and_status = true, .sample_rate = kRate});
  EXPECT_TRUE(shown.listing[9].ends_with("0.900  repaired")) << shown.listing[9];
  EXPECT_EQ(shown.not_ok, 1);
  EXPECT_EQ(format::VerdictOf(program), format::Verdict::kDamaged);
}

// Programs cut off within their leading bytes: the text needs step 0, the file label all eight
// leading bytes, and step 1 tells the program area.
TEST(PresentProgram, ShowsOfAShortProgramWhatItHolds) {
  struct Case {
    std::size_t steps;
    bool text;
    bool label;
    const char* step_one;
  };
  for (const Case& c :
       {Case{0, false, false, "step 1: not decoded"}, Case{7, false, false, "step 1: not decoded"},
        Case{8, true, true, "step 1: not decoded"},
        Case{9, true, true, "step 1 (2B) is no program area mark"}}) {
    const format::DecodedProgram program = Program(c.steps);
    const ProgramPresentation shown = PresentProgram(program, MakeGoldenTokens());
    EXPECT_EQ(shown.listing.size(), c.steps + 1) << c.steps;
    EXPECT_EQ(shown.token_texts.size(), c.steps) << c.steps;
    EXPECT_EQ(shown.text.has_value(), c.text) << c.steps;
    EXPECT_EQ(PresentAsciiText(program, MakeGoldenTokens()).has_value(), c.text) << c.steps;
    EXPECT_EQ(shown.file_label.name.has_value(), c.label) << c.steps;
    ASSERT_FALSE(shown.leading_description.empty());
    EXPECT_TRUE(shown.leading_description.back().starts_with(c.step_one))
        << shown.leading_description.back();
  }
}

TEST(PresentProgram, NoTextWhenStepZeroIsZero) {
  format::DecodedProgram program = Program();
  program.bytes[7].code = 0;
  EXPECT_EQ(PresentProgram(program, MakeGoldenTokens()).text, std::nullopt);
  EXPECT_EQ(PresentAsciiText(program, MakeGoldenTokens()), std::nullopt);
}

}  // namespace
}  // namespace taperix::tokens
