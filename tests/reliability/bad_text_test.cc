// Bad input for the other direction and for the tables: program text to encode that is not text,
// or is text of an absurd size, and a token table of a million lines. Each gives its defined result
// or its error, in time that grows no faster than the input.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "format/decoded_program.h"
#include "tokens/program_text.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_file.h"
#include "tokens/token_table.h"
#include "tokens/utf8.h"

namespace taperix::testing {
namespace {

using Kind = tokens::ProgramTextError::Kind;

const tokens::TokenTables& Shipped() {
  static const auto tables = [] {
    auto loaded = std::make_unique<tokens::TokenTables>();
    tokens::LoadTokenFile(std::filesystem::path(TAPERIX_DATEN_DIR) / "code.csv", *loaded, format::kCodeTable);
    tokens::LoadTokenFile(std::filesystem::path(TAPERIX_DATEN_DIR) / "Alpha.csv", *loaded, format::kAlphaTable);
    return loaded;
  }();
  return *tables;
}

// One code-table step as the program text shows it, followed by its blank.
std::string OneStepText() {
  for (std::uint16_t code = 1; code < 255; ++code) {
    const tokens::TokenEntry& entry = Shipped()[code][format::kCodeTable];
    if (entry.text.empty() || entry.new_line || code == format::kAlphaSwitchCode) continue;
    const std::vector<format::DecodedByte> steps = {
        {.step = 0, .code = 1}, {.step = 1, .code = static_cast<std::uint8_t>(code)}};
    const auto text = tokens::BuildProgramText(steps, Shipped());
    if (text && tokens::TokenizeProgramText(*text, Shipped()) ==
                    std::vector<std::uint8_t>{static_cast<std::uint8_t>(code)}) {
      return *text;
    }
  }
  ADD_FAILURE() << "no code-table token reads back as itself";
  return "";
}

struct TextRow {
  std::string name;
  std::string text;
  std::optional<Kind> kind;  // std::nullopt: reads as codes
  int line = 0;
  std::vector<std::uint8_t> codes{};
};

void PrintTo(const TextRow& row, std::ostream* os) { *os << row.name; }

std::string Binary() {
  std::mt19937 random(3);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::vector<TextRow> TextRows() {
  const std::string step = OneStepText();
  const std::vector<std::uint8_t> one = tokens::TokenizeProgramText(step, Shipped());
  std::string megabyte_line;
  while (megabyte_line.size() < (1u << 20)) megabyte_line += step;
  return {
      {"BinaryData", Binary(), Kind::kUnknownToken, 1},
      // An editor's byte order mark is no token: the text after it reads as without it.
      {"ByteOrderMarkBeforeAToken", "\xEF\xBB\xBF" + step, std::nullopt, 0, one},
      // A stray byte of the old code page in a token: the message shows it, as UTF-8.
      {"BrokenUtf8InAToken",
       step +
           "+M2\xBF"
           "0 " +
           step,
       Kind::kUnknownToken, 1},
      {"NulBytesInALine", step + std::string(3, '\0') + step, Kind::kUnknownToken, 1},
      {"NulBytesOnly", std::string(100, '\0'), Kind::kUnknownToken, 1},
      {"AMegabyteLine", megabyte_line, Kind::kTooManySteps, 1},
      {"TenThousandQuotes", std::string(10000, '"'), Kind::kTooManySteps, 1},
  };
}

class BadProgramTextTest : public ::testing::TestWithParam<TextRow> {};

TEST_P(BadProgramTextTest, ReadsAsItsCodesOrStopsWithItsErrorInsideTheText) {
  const TextRow& row = GetParam();
  try {
    const std::vector<std::uint8_t> codes = tokens::TokenizeProgramText(row.text, Shipped());
    EXPECT_FALSE(row.kind.has_value()) << "read as " << codes.size() << " steps";
    EXPECT_EQ(codes, row.codes);
  } catch (const tokens::ProgramTextError& error) {
    ASSERT_TRUE(row.kind.has_value()) << error.what();
    EXPECT_EQ(error.kind(), *row.kind) << error.what();
    EXPECT_EQ(error.line(), row.line) << error.what();
    EXPECT_GE(error.column(), 1);
    EXPECT_LE(static_cast<std::size_t>(error.column()), row.text.size());
    EXPECT_TRUE(tokens::IsValidUtf8(error.what())) << "the message repeats broken bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadProgramTextTest, ::testing::ValuesIn(TextRows()),
                         [](const auto& info) { return info.param.name; });

TEST(BadTokenTableTest, AMillionLinesLoadWithTheLastWordForEachCode) {
  std::string text;
  constexpr int kLines = 1000000;
  text.reserve(kLines * 12);
  for (int line = 0; line < kLines; ++line) {
    text += std::to_string(line % tokens::kTokenCodes) + ",," + std::to_string(line) + "\n";
  }
  const auto tokens = std::make_unique<tokens::TokenTables>();
  tokens::LoadTokenText(text, *tokens, format::kCodeTable);
  for (int code = 0; code < tokens::kTokenCodes; ++code) {
    const int last = (kLines - 1) - ((kLines - 1 - code) % tokens::kTokenCodes);
    EXPECT_EQ((*tokens)[static_cast<std::size_t>(code)][format::kCodeTable].text, std::to_string(last));
  }

  // A million lines that all fail but the first: the load stops at the second.
  std::string broken = "1,,one\n";
  for (int line = 1; line < kLines; ++line) broken += "zz\n";
  const auto stopped = std::make_unique<tokens::TokenTables>();
  EXPECT_THROW(tokens::LoadTokenText(broken, *stopped, format::kCodeTable), tokens::TokenFileError);
  EXPECT_EQ((*stopped)[1][format::kCodeTable].text, "one");
}

}  // namespace
}  // namespace taperix::testing
