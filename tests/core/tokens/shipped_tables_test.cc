// The two tables that ship with the program load, and no code vanishes from a listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "tokens/token_file.h"
#include "tokens/token_text.h"

namespace taperix::tokens {
namespace {

const std::filesystem::path kDaten = TAPERIX_DATEN_DIR;

// True when the UTF-8 text holds a character that leaves a mark: not a blank, not a control,
// not one of the invisible format characters.
bool HasVisibleCharacter(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[pos]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length && pos + i < utf8.size(); ++i) {
      code_point = (code_point << 6) | (static_cast<std::uint8_t>(utf8[pos + i]) & 0x3F);
    }
    pos += static_cast<std::size_t>(length);
    const bool invisible = code_point <= 0x20 || (code_point >= 0x7F && code_point <= 0xA0) ||
                           code_point == 0xAD || (code_point >= 0x2000 && code_point <= 0x200F) ||
                           (code_point >= 0x2028 && code_point <= 0x202F) ||
                           (code_point >= 0x205F && code_point <= 0x206F) || code_point == 0x3000 ||
                           code_point == 0xFEFF;
    if (!invisible) return true;
  }
  return false;
}

class ShippedTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "code.csv", tokens_, kCodeTable));
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "Alpha.csv", tokens_, kAlphaTable));
  }

  TokenTables tokens_{};
};

TEST_F(ShippedTablesTest, EveryCodeOfTheCodeTableShowsSomething) {
  for (int code = 0; code < kTokenCodes; ++code) {
    const std::string& text = tokens_[code][kCodeTable].text;
    ASSERT_TRUE(HasVisibleCharacter(TokenTextToUtf8(text))) << "code " << code;
    // The program text adds the blank after each code-table token; the text brings none.
    EXPECT_NE(text.front(), ' ') << "code " << code;
    EXPECT_NE(text.back(), ' ') << "code " << code;
  }
}

// In the alpha table the space codes are deliberately a single blank; everything else shows.
TEST_F(ShippedTablesTest, EveryCodeOfTheAlphaTableShowsSomethingOrIsASpaceCode) {
  const std::set<int> space_codes = {0x0F, 0x4F, 0x7F, 0x8F, 0xCF, 0xDF, 0xEF};
  for (int code = 0; code < kTokenCodes; ++code) {
    const std::string& text = tokens_[code][kAlphaTable].text;
    if (space_codes.contains(code)) {
      EXPECT_EQ(text, " ") << "code " << code;
    } else {
      EXPECT_TRUE(HasVisibleCharacter(TokenTextToUtf8(text))) << "code " << code;
    }
  }
}

TEST_F(ShippedTablesTest, TextsAreUtf8) {
  for (const auto& entry : tokens_) {
    for (const TokenEntry& token : entry) EXPECT_EQ(TokenTextToUtf8(token.text), token.text);
  }
}

TEST_F(ShippedTablesTest, LineBreaksFollowLabelsJumpsHaltAndExeOnly) {
  std::set<int> marked;
  for (int code = 0; code < kTokenCodes; ++code) {
    if (tokens_[code][kCodeTable].new_line) marked.insert(code);
    EXPECT_FALSE(tokens_[code][kAlphaTable].new_line) << "alpha code " << code;
  }
  std::set<int> expected = {0x2A, 0x5F};                                         // HLT, EXE
  for (int i = 0; i < 10; ++i) expected.insert({0x00 + i, 0x20 + i, 0x30 + i});  // P, LBL, GOTO
  EXPECT_EQ(marked, expected);
}

// Spot checks against the documented codes; a shifted row in a file shows up here.
TEST_F(ShippedTablesTest, DocumentedCodesHaveTheirNames) {
  struct Expected {
    int code;
    std::uint8_t table;
    std::string_view text;
  };
  for (const auto& [code, table, text] : {
           Expected{0x00, kCodeTable, "P0"},      Expected{0x0E, kCodeTable, "."},
           Expected{0x1F, kCodeTable, "9"},       Expected{0x29, kCodeTable, "LBL9"},
           Expected{0x2B, kCodeTable, "\""},      Expected{0x49, kCodeTable, "GSB P9"},
           Expected{0x59, kCodeTable, "X↔M09"},   Expected{0x5D, kCodeTable, "−"},
           Expected{0x6A, kCodeTable, "GRA ISZ"}, Expected{0x9F, kCodeTable, "e^x"},
           Expected{0xAF, kCodeTable, "tan⁻¹"},   Expected{0xE9, kCodeTable, "M+19"},
           Expected{0xBA, kCodeTable, "[BA]"},    Expected{0xFE, kCodeTable, "[FE]"},
           Expected{0xFF, kCodeTable, "END"},     Expected{0x2B, kAlphaTable, "\""},
           Expected{0x30, kAlphaTable, "A"},      Expected{0x31, kAlphaTable, "B"},
           Expected{0x49, kAlphaTable, "Z"},      Expected{0x90, kAlphaTable, "a"},
           Expected{0xA9, kAlphaTable, "z"},      Expected{0x71, kAlphaTable, "1"},
           Expected{0x72, kAlphaTable, "2"},      Expected{0x60, kAlphaTable, "ar00"},
           Expected{0xB9, kAlphaTable, "ar19"},   Expected{0xF1, kAlphaTable, "ar1F"},
           Expected{0x5F, kAlphaTable, "EXE"},    Expected{0xBF, kAlphaTable, "SEXE"},
           Expected{0x00, kAlphaTable, "[00]"},   Expected{0xFF, kAlphaTable, "[FF]"},
       }) {
    EXPECT_EQ(tokens_[code][table].text, text) << "code " << code << " table " << int{table};
  }
}

}  // namespace
}  // namespace taperix::tokens
