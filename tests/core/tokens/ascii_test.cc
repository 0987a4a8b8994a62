// The ASCII spellings: the table's load rules, program text read in them and in any case, and
// the ASCII program text read back to the same codes for every code of both tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/rendered_program.h"
#include "tokens/ascii_spellings.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_file.h"

namespace taperix::tokens {
namespace {

using Codes = std::vector<std::uint8_t>;
const std::filesystem::path kDaten = TAPERIX_DATEN_DIR;

class AsciiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "code.csv", tokens_, kCodeTable));
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "Alpha.csv", tokens_, kAlphaTable));
    ASSERT_NO_THROW(LoadAsciiFile(kDaten / kAsciiTableFile, tokens_));
  }

  Codes Read(const std::string& text) const { return TokenizeProgramText(text, tokens_); }

  TokenTables tokens_;
};

TEST_F(AsciiTest, AsciiSpellingsReadAsTheTablesSigns) {
  EXPECT_EQ(Read("P1\n\"AREA\" LBL1 MR00 * MR01 / 2 - 1 = HLT X<>M05 X>=0 PI GOTO1"),
            Read("P1\n\"AREA\" LBL1 MR00 × MR01 ÷ 2 − 1 = HLT X↔M05 x≥0 π GOTO1"));
  // The tables have no square root, so its spelling is no token either.
  EXPECT_THROW(Read("P0 SQR"), ProgramTextError);
}

TEST_F(AsciiTest, EveryDocumentedSpellingReadsAsItsCode) {
  const std::vector<std::pair<std::string, std::uint8_t>> cases = {
      {"*", 0x5A},      {"/", 0x5B},      {"-", 0x5D},      {"PI", 0x6F},   {"+/-", 0x4A},
      {"10^X", 0x9E},   {"e^X", 0x9F},    {"MEANX", 0x7D},  {"SDX", 0x7E},  {"SDXN", 0x7F},
      {"ASN", 0xAD},    {"ACS", 0xAE},    {"ATN", 0xAF},    {"XD", 0x3A},   {"XDEL", 0x9A},
      {"X<>M05", 0x55}, {"X<>M19", 0xA9}, {"X>=0", 0x7B},   {"X>=F", 0x7C}, {"DMS", 0x3D},
      {"SDMS", 0x9D},   {"SENG", 0x9C},   {"SAC XD", 0x3B},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(Read("P0 " + text), Codes({0x00, code})) << text;
  }
  EXPECT_EQ(Read("P0 \"[AR05]ar05[ARF]\""), Codes({0x00, 0x2B, 0x65, 0x65, 0xF0, 0x2B}));
}

TEST_F(AsciiTest, KeywordsReadInAnyCaseOutsideQuotesOnly) {
  EXPECT_EQ(Read("p1 lbl1 Mr00 * pi goto1 sin SIN Hlt x<>m05 asn sac xd"),
            Read("P1 LBL1 MR00 × π GOTO1 sin sin HLT X↔M05 sin⁻¹ SAC xD"));
  // Inside quotes a and A are different letters.
  EXPECT_EQ(Read("P0 \"Ab\""), Codes({0x00, 0x2B, 0x30, 0x91, 0x2B}));
  try {
    Read("P0 MR00 ** 2");
    FAIL();
  } catch (const ProgramTextError& error) {
    EXPECT_EQ(error.line(), 1);
    EXPECT_EQ(error.column(), 9);
    EXPECT_EQ(error.token(), "**");
  }
}

TEST_F(AsciiTest, AsciiTextReadsBackForEveryCodeOfBothTables) {
  for (const std::uint8_t table : {kCodeTable, kAlphaTable}) {
    for (int code = 0; code < 0xFF; ++code) {
      if (code == format::kAlphaSwitchCode) continue;
      const auto c = static_cast<std::uint8_t>(code);
      const Codes codes = table == kCodeTable
                              ? Codes{0x00, c, 0x5F}
                              : Codes{0x00, format::kAlphaSwitchCode, c, format::kAlphaSwitchCode};
      const std::string text = testing::RenderAsciiProgram(codes, tokens_);
      for (const char byte : text) {
        ASSERT_TRUE(byte == '\n' || (byte >= ' ' && byte <= '~')) << text;
      }
      EXPECT_EQ(Read(text), codes) << "table " << int{table} << " code " << code << ": " << text;
    }
  }
}

TEST_F(AsciiTest, AsciiTextKeepsNeighboursApart) {
  // SAC then xD, the letters of EXE and of ar00, and an alpha blank other than $4F: each would
  // read as another code if written as its text.
  const Codes codes = {0x01, 0x8F, 0x3A, 0x8F, 0x9A, 0x2B, 0x34, 0x47, 0x34,
                       0x90, 0xA1, 0x70, 0x70, 0x0F, 0x4F, 0x2B, 0x5A, 0x2A};
  const std::string text = testing::RenderAsciiProgram(codes, tokens_);
  EXPECT_EQ(Read(text), codes) << text;
  EXPECT_NE(text.find("[8F] XD [8F] XDEL"), std::string::npos) << text;
  EXPECT_NE(text.find("*"), std::string::npos) << text;
}

struct BadLine {
  const char* line;
  const char* message;  // part of the loader's message
};

TEST(AsciiTable, SpellingsThatWouldMakeTextAmbiguousAreRefused) {
  const BadLine cases[] = {
      {"$5A,code,+", "mehrdeutig: sie liest sich schon als $5C"},
      {"$5A,code,mr00", "mehrdeutig: sie liest sich schon als $70"},
      {"$5A,code,*\n$5B,code,*", "mehrdeutig: sie liest sich schon als $5A"},
      {"$60,alpha,A", "mehrdeutig: sie liest sich schon als $30"},
      {"$5A,code,×", "kein druckbares ASCII"},
      {"$5A,code,\"a\"\"b\"", "Anführungszeichen"},
      {"$5A,code,[5C]", "Form [HH]"},
      {"$5A,code,*\n$5A,code,x", "die zweite"},
      {"$5A,plane,*", "keine Ebene"},
      {"$5A,code", "Schreibweise"},
      {"$100,code,*", "kein gültiger Tokencode"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    TokenTables tokens;
    LoadTokenFile(kDaten / "code.csv", tokens, kCodeTable);
    LoadTokenFile(kDaten / "Alpha.csv", tokens, kAlphaTable);
    try {
      LoadAsciiText(c.line, tokens);
      FAIL();
    } catch (const TokenFileError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  // Case matters inside quotes: an alpha spelling may differ from a letter only in case.
  TokenTables tokens;
  LoadTokenFile(kDaten / "Alpha.csv", tokens, kAlphaTable);
  EXPECT_NO_THROW(LoadAsciiText("$60,alpha,[ar00]\n$61,alpha,[AR01]", tokens));
}

}  // namespace
}  // namespace taperix::tokens
