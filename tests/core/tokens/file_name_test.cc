// File names and numbers in the leading bytes: the documented example, further cases built and
// read back, and what is never guessed.
#include "tokens/file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tokens/token_file.h"

namespace taperix::tokens {
namespace {

const std::filesystem::path kDaten = TAPERIX_DATEN_DIR;

class FileNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "code.csv", tokens_, kCodeTable));
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "Alpha.csv", tokens_, kAlphaTable));
  }
  TokenTables tokens_;
};

TEST_F(FileNameTest, TheDocumentedExampleReadsABab12) {
  const LeadingBytes bytes{0x04, 0xE0, 0x12, 0x01, 0x01, 0x77, 0x99, 0x33};
  EXPECT_EQ(FileNameCodesOf(bytes), (FileNameCodes{0x30, 0x31, 0x90, 0x91, 0x71, 0x72}));
  const FileLabel label = ReadFileLabel(bytes, tokens_);
  EXPECT_FALSE(label.fx502p_layout);
  EXPECT_EQ(label.name, "ABab12");
  EXPECT_EQ(label.number, std::nullopt);
  // The page's printed formula swaps c1 and c2; the table gives "ABab12", never "BAab12".
  LeadingBytes built{0x04, 0xE0};
  PutFileNameCodes(FileNameCodesFor("ABab12", tokens_), built);
  EXPECT_EQ(built, bytes);
}

struct NameCase {
  std::string name;     // as given to FileNameCodesFor
  std::string read;     // as ReadableFileName gives it back
  FileNameCodes codes;  // c1 ... c6
};

TEST_F(FileNameTest, NamesGoBothWays) {
  const NameCase cases[] = {
      {"CALC12", "CALC12", {0x32, 0x30, 0x3B, 0x32, 0x71, 0x72}},
      {"Zz09", "Zz09", {0x49, 0xA9, 0x70, 0x79, 0x4F, 0x4F}},
      {"A B", "A B", {0x30, 0x4F, 0x31, 0x4F, 0x4F, 0x4F}},
      {"  x", "  x", {0x4F, 0x4F, 0xA7, 0x4F, 0x4F, 0x4F}},
      {"", "", {0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FileNameCodes codes = FileNameCodesFor(c.name, tokens_);
    EXPECT_EQ(codes, c.codes);
    LeadingBytes bytes{0x04, 0xE0};
    PutFileNameCodes(codes, bytes);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[1], 0xE0);
    EXPECT_EQ(FileNameCodesOf(bytes), codes);
    EXPECT_EQ(ReadFileLabel(bytes, tokens_).name, c.read);
  }
}

TEST_F(FileNameTest, CodesThatAreNoLetterDigitOrBlankShowAsCodes) {
  // ar05 ($65), the escape $2B and the undocumented $00 are no name characters; the exponent
  // space $0F is a blank of the alpha table.
  const FileNameCodes codes{0x30, 0x65, 0x2B, 0x00, 0x0F, 0x71};
  EXPECT_EQ(ReadableFileName(codes, tokens_), "A[65][2B][00] 1");
  // The default leading bytes of older recordings hold no name at all.
  EXPECT_EQ(ReadFileLabel(DefaultLeadingBytes(), tokens_).name, "[00][10][00][00][00][00]");
}

TEST_F(FileNameTest, NamesTheAlphaTableCannotHoldAreRefused) {
  for (const char* name : {"CALC123", "A-B", "Ä", "a\"b", "[4A]"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(FileNameCodesFor(name, tokens_), LeadingBytesError);
  }
  try {
    FileNameCodesFor("AB*", tokens_);
    FAIL();
  } catch (const FileNameError& error) {
    EXPECT_NE(std::string(error.what()).find("'*'"), std::string::npos) << error.what();
    EXPECT_EQ(error.problem(), FileNameError::Problem::kNotNameCharacter);
    EXPECT_EQ(error.character(), "*");
  }
  try {
    FileNameCodesFor("CALC123", tokens_);
    FAIL();
  } catch (const FileNameError& error) {
    EXPECT_EQ(error.problem(), FileNameError::Problem::kTooLong);
  }
}

TEST_F(FileNameTest, Fx502pNumbersGoBothWays) {
  struct NumberCase {
    int number;
    std::uint8_t minus5, minus4;
  };
  for (const NumberCase& c : {NumberCase{123, 0x3A, 0x12}, NumberCase{0, 0x0A, 0x00},
                              NumberCase{999, 0x9A, 0x99}, NumberCase{70, 0x0A, 0x07}}) {
    SCOPED_TRACE(c.number);
    LeadingBytes bytes{0x04, 0xE0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    PutFx502pFileNumber(c.number, bytes);
    EXPECT_EQ(bytes, (LeadingBytes{0x04, 0xE0, c.minus5, c.minus4, 0xFF, 0xFF, 0xFF, 0xFF}));
    const FileLabel label = ReadFileLabel(bytes, tokens_);
    EXPECT_TRUE(label.fx502p_layout);
    EXPECT_EQ(label.number, c.number);
    EXPECT_EQ(label.name, std::nullopt);
  }
  LeadingBytes bytes{};
  EXPECT_THROW(PutFx502pFileNumber(1000, bytes), LeadingBytesError);
  EXPECT_THROW(PutFx502pFileNumber(-1, bytes), LeadingBytesError);
}

TEST_F(FileNameTest, TheFx502pLayoutNeedsItsMarkAndItsFfTail) {
  // Not decimal digits: the layout, but no number.
  const FileLabel hex_digits =
      ReadFileLabel({0x04, 0xE0, 0xBA, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}, tokens_);
  EXPECT_TRUE(hex_digits.fx502p_layout);
  EXPECT_EQ(hex_digits.number, std::nullopt);
  // One step of the tail is not FF, or the low nibble of step -5 is not A: read as a name.
  for (const LeadingBytes& bytes : {LeadingBytes{0x04, 0xE0, 0x3A, 0x12, 0xFF, 0xFF, 0xFF, 0x01},
                                    LeadingBytes{0x04, 0xE0, 0x3B, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}}) {
    const FileLabel label = ReadFileLabel(bytes, tokens_);
    EXPECT_FALSE(label.fx502p_layout);
    EXPECT_EQ(label.number, std::nullopt);
    EXPECT_TRUE(label.name.has_value());
  }
}

TEST_F(FileNameTest, WrittenLeadingBytesCarryTheFileType) {
  EXPECT_EQ(NamedLeadingBytes("ABab12", tokens_),
            (LeadingBytes{0x04, 0xE0, 0x12, 0x01, 0x01, 0x77, 0x99, 0x33}));
  EXPECT_EQ(NamedLeadingBytes("", tokens_),
            (LeadingBytes{0x04, 0xE0, 0xFF, 0xFF, 0xFF, 0x44, 0x44, 0x44}));
  EXPECT_EQ(NumberedLeadingBytes(123),
            (LeadingBytes{0x04, 0xE0, 0x3A, 0x12, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(FileNameTest, NamesThatWouldSwitchToTheAlphaTableAreRefused) {
  // C then L gives step -3 = 2B; a second such pair makes the count even again.
  try {
    NamedLeadingBytes("CLEAR", tokens_);
    FAIL();
  } catch (const FileNameError& error) {
    EXPECT_EQ(error.problem(), FileNameError::Problem::kSwitchesToAlpha);
  }
  EXPECT_THROW(NamedLeadingBytes("XXsl", tokens_), LeadingBytesError);  // s, l at c3, c4: step -4
  const LeadingBytes two = NamedLeadingBytes("CLCL", tokens_);
  EXPECT_FALSE(LeadingBytesSwitchToAlpha(two));
  EXPECT_EQ(ReadFileLabel(two, tokens_).name, "CLCL");
}

}  // namespace
}  // namespace taperix::tokens
