// Program text back to codes: round trips through the decoder's own rendering with the shipped
// tables, the ambiguous codes derived from the tables, the accepted forms and the errors.
#include "tokens/program_tokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/printable.h"
#include "tests/support/rendered_program.h"
#include "tokens/token_file.h"
#include "tokens/token_text.h"

namespace taperix::tokens {
namespace {

using Codes = std::vector<std::uint8_t>;
// A code of one table: {table, code}.
using TableCode = std::pair<std::uint8_t, std::uint8_t>;

constexpr std::uint8_t kExe = 0x5F;
const std::filesystem::path kDaten = TAPERIX_DATEN_DIR;

using testing::RenderProgram;

// The codes read back, or nullopt when the text does not read.
std::optional<Codes> ReadBack(const Codes& codes, const TokenTables& tokens) {
  // Only errors in the program text count as "does not read"; another exception fails the test.
  // nullopt compares unequal to each code sequence, so callers can compare the result directly.
  try {
    return TokenizeProgramText(RenderProgram(codes, tokens), tokens);
  } catch (const ProgramTextError&) {
    return std::nullopt;
  }
}

// Converts first because the tokenizer compares texts as UTF-8, whatever encoding the token file
// uses.
std::string Utf8(const TokenTables& tokens, int code, std::uint8_t table) {
  return TokenTextToUtf8(tokens[code][table].text);
}

// One code alone in a program of its table: in the code table before EXE (a lone P0-P9 would be
// a program area with no steps), in the alpha table between the two quotes.
Codes Alone(std::uint8_t table, std::uint8_t code) {
  if (table == kCodeTable) return {code, kExe};
  return {format::kAlphaSwitchCode, code, format::kAlphaSwitchCode};
}

class ProgramTokenizerTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on half-loaded
  // tables.
  void SetUp() override {
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "code.csv", tokens_, kCodeTable));
    ASSERT_NO_THROW(LoadTokenFile(kDaten / "Alpha.csv", tokens_, kAlphaTable));
  }

  TokenTables tokens_{};
};

// The codes that cannot come back alone, and why. Written down here so that a change of the
// tables that adds or removes one shows up as a failing test.
const std::map<TableCode, std::string> kDocumentedLoners = {
    {{kCodeTable, 0xFF}, "the end code: the program text stops before it"},
    {{kAlphaTable, 0x0F}, "a blank: every alpha blank reads as the plain space 4F"},
    {{kAlphaTable, 0x7F}, "a blank: every alpha blank reads as the plain space 4F"},
    {{kAlphaTable, 0x8F}, "a blank: every alpha blank reads as the plain space 4F"},
    {{kAlphaTable, 0xCF}, "a blank: every alpha blank reads as the plain space 4F"},
    {{kAlphaTable, 0xDF}, "a blank: every alpha blank reads as the plain space 4F"},
    {{kAlphaTable, 0xEF}, "a blank: every alpha blank reads as the plain space 4F"},
    {{kAlphaTable, 0xFF}, "the end code: the program text stops before it"},
};

// From the tables alone: the codes that are the end code, have no text, or share their text
// with a code that the ambiguity rule prefers.
std::set<TableCode> DeriveLoners(const TokenTables& tokens) {
  std::set<TableCode> loners;
  for (const std::uint8_t table : {kCodeTable, kAlphaTable}) {
    for (int code = 0; code < kTokenCodes; ++code) {
      // The switch code is a quote that changes the table, not a character within one; put between
      // two others it would leave a quote open.
      if (code == format::kAlphaSwitchCode) continue;
      const auto key = TableCode{table, static_cast<std::uint8_t>(code)};
      const std::string text = Utf8(tokens, code, table);
      // Neither can be found again: rendering stops before the end code, and an empty text leaves
      // nothing to read.
      if (code == kProgramEndCode || text.empty()) {
        loners.insert(key);
        continue;
      }
      // Among codes with the same text the lowest one wins. A code is a loner if another one is
      // preferred to it.
      int preferred = code;
      for (int other = 0; other < kTokenCodes; ++other) {
        if (other == format::kAlphaSwitchCode || Utf8(tokens, other, table) != text) continue;
        // The exception to the lowest-code rule: all alpha blanks read as 4F, although 0F comes
        // before it.
        if (table == kAlphaTable && text == " ") {
          preferred = kAlphaBlankCode;
          break;
        }
        preferred = std::min(preferred, other);
      }
      if (preferred != code) loners.insert(key);
    }
  }
  return loners;
}

TEST_F(ProgramTokenizerTest, EveryCodeComesBackAloneExceptTheDocumentedOnes) {
  std::set<TableCode> documented;
  for (const auto& [key, reason] : kDocumentedLoners) documented.insert(key);
  // The table-derived set is checked before the tokenizer runs, so a failure here points to the
  // tables or the documented list, and one in the second comparison to rendering or reading.
  EXPECT_EQ(DeriveLoners(tokens_), documented);

  std::set<TableCode> failing;
  for (const std::uint8_t table : {kCodeTable, kAlphaTable}) {
    for (int code = 0; code < kTokenCodes; ++code) {
      if (code == format::kAlphaSwitchCode) continue;
      const Codes codes = Alone(table, static_cast<std::uint8_t>(code));
      // A text that does not read counts as failing as well. The end code in alpha text is such a
      // case: the text stops before it, so the opening quote is never closed.
      if (ReadBack(codes, tokens_) != codes)
        failing.insert({table, static_cast<std::uint8_t>(code)});
    }
  }
  EXPECT_EQ(failing, documented);
  // The blanks do not vanish: they come back as the chosen one.
  EXPECT_EQ(ReadBack(Alone(kAlphaTable, 0xEF), tokens_), Alone(kAlphaTable, kAlphaBlankCode));
}

TEST_F(ProgramTokenizerTest, AProgramOfEveryCodeInTableOrderComesBack) {
  Codes code_plane;
  Codes alpha_plane = {format::kAlphaSwitchCode};
  // Kept apart from alpha_plane because the blanks change on the way: 0F, 7F and the others go in
  // as they are and come back as 4F.
  Codes alpha_expected = {format::kAlphaSwitchCode};
  // Stops short of the end code, which would cut the text off. Without the switch code too, 254
  // codes remain per table.
  for (int code = 0; code < kProgramEndCode; ++code) {
    if (code == format::kAlphaSwitchCode) continue;
    code_plane.push_back(static_cast<std::uint8_t>(code));
    alpha_plane.push_back(static_cast<std::uint8_t>(code));
    const bool blank = Utf8(tokens_, code, kAlphaTable) == " ";
    alpha_expected.push_back(blank ? kAlphaBlankCode : static_cast<std::uint8_t>(code));
  }
  alpha_plane.push_back(format::kAlphaSwitchCode);
  alpha_expected.push_back(format::kAlphaSwitchCode);
  // Here each code has neighbours, so this also shows that no two adjacent codes in table order
  // run together into another token.
  EXPECT_EQ(ReadBack(code_plane, tokens_), code_plane);
  EXPECT_EQ(ReadBack(alpha_plane, tokens_), alpha_expected);
  // Both planes in one program, switching back and forth.
  Codes both = code_plane;
  // 254 codes, 256 with the two switch codes, and 254 again make 764 steps, which stays below the
  // limit of 1023.
  both.insert(both.end(), alpha_plane.begin(), alpha_plane.end());
  both.insert(both.end(), code_plane.begin(), code_plane.end());
  Codes both_expected = code_plane;
  both_expected.insert(both_expected.end(), alpha_expected.begin(), alpha_expected.end());
  both_expected.insert(both_expected.end(), code_plane.begin(), code_plane.end());
  EXPECT_EQ(ReadBack(both, tokens_), both_expected);
}

// Sequences whose texts join to another code's text: longest match reads them as that code.
const std::map<TableCode, std::string> kDocumentedJoins = {
    {{kCodeTable, 0x3B}, "SAC then xD shows as SAC xD"},
    {{kCodeTable, 0x9B}, "SAC then xDEL shows as SAC xDEL"},
    {{kAlphaTable, 0x5F}, "the letters E X E"},
    {{kAlphaTable, 0xBF}, "the letters S E X E"},
    {{kAlphaTable, 0x60}, "a r and digits"},
    {{kAlphaTable, 0x61}, "a r and digits"},
    {{kAlphaTable, 0x62}, "a r and digits"},
    {{kAlphaTable, 0x63}, "a r and digits"},
    {{kAlphaTable, 0x64}, "a r and digits"},
    {{kAlphaTable, 0x65}, "a r and digits"},
    {{kAlphaTable, 0x66}, "a r and digits"},
    {{kAlphaTable, 0x67}, "a r and digits"},
    {{kAlphaTable, 0x68}, "a r and digits"},
    {{kAlphaTable, 0x69}, "a r and digits"},
    {{kAlphaTable, 0xB0}, "a r and digits"},
    {{kAlphaTable, 0xB1}, "a r and digits"},
    {{kAlphaTable, 0xB2}, "a r and digits"},
    {{kAlphaTable, 0xB3}, "a r and digits"},
    {{kAlphaTable, 0xB4}, "a r and digits"},
    {{kAlphaTable, 0xB5}, "a r and digits"},
    {{kAlphaTable, 0xB6}, "a r and digits"},
    {{kAlphaTable, 0xB7}, "a r and digits"},
    {{kAlphaTable, 0xB8}, "a r and digits"},
    {{kAlphaTable, 0xB9}, "a r and digits"},
    {{kAlphaTable, 0xF0}, "a r F"},
    {{kAlphaTable, 0xF1}, "a r 1 F"},
};

// Codes of the table, at least min_pieces of them, whose rendered texts join to `text`: in the
// code table with the blank the program text puts after each token, in alpha text directly.
std::optional<Codes> SplitInto(const std::string& text, std::uint8_t table,
                               const TokenTables& tokens, int min_pieces) {
  // Tries each code as the first piece and recurses on the rest, backtracking when the rest cannot
  // be split; the first split found in code order is returned. Since empty pieces are skipped, the
  // text gets shorter at each level and the recursion ends. "SAC xD" in the code table: 8F takes
  // "SAC" and its blank, then 3A matches "xD", giving 8F 3A.
  const std::string separator = table == kCodeTable ? " " : "";
  for (int code = 0; code < kProgramEndCode; ++code) {
    const std::string piece = Utf8(tokens, code, table);
    if (code == format::kAlphaSwitchCode || piece.empty()) continue;
    // min_pieces falls by one per level, so a call with 2 cannot answer with the single code whose
    // text was passed in.
    if (piece == text && min_pieces <= 1) return Codes{static_cast<std::uint8_t>(code)};
    if (!text.starts_with(piece + separator)) continue;
    const std::string rest = text.substr(piece.size() + separator.size());
    // Nothing is left for a further piece, so this code cannot start a split.
    if (rest.empty()) continue;
    if (std::optional<Codes> tail = SplitInto(rest, table, tokens, min_pieces - 1)) {
      tail->insert(tail->begin(), static_cast<std::uint8_t>(code));
      return tail;
    }
  }
  return std::nullopt;
}

TEST_F(ProgramTokenizerTest, SequencesThatJoinToAnotherCodeReadAsThatCode) {
  std::set<TableCode> derived;
  for (const std::uint8_t table : {kCodeTable, kAlphaTable}) {
    for (int code = 0; code < kProgramEndCode; ++code) {
      if (code == format::kAlphaSwitchCode) continue;
      const auto joined_code = static_cast<std::uint8_t>(code);
      // At least two pieces, as otherwise each code would count as its own split.
      const std::optional<Codes> split = SplitInto(Utf8(tokens_, code, table), table, tokens_, 2);
      if (!split) continue;
      derived.insert({table, joined_code});
      Codes sequence = *split;
      Codes joined = {joined_code};
      // Alpha codes only read as such between quotes, so both the sequence and the expected code
      // are wrapped in switch codes. Code-table sequences are rendered bare.
      if (table == kAlphaTable) {
        sequence.insert(sequence.begin(), format::kAlphaSwitchCode);
        sequence.push_back(format::kAlphaSwitchCode);
        joined = Alone(kAlphaTable, joined_code);
      }
      // The loss is expected: the letters E, X, E between quotes come back as the single alpha
      // code 5F.
      EXPECT_EQ(ReadBack(sequence, tokens_), joined)
          << "code " << code << " of table " << int{table};
    }
  }
  std::set<TableCode> documented;
  for (const auto& [key, reason] : kDocumentedJoins) documented.insert(key);
  // Compared as whole sets, so a join that a table change adds fails here just like one that it
  // removes.
  EXPECT_EQ(derived, documented);
}

// A program text in one accepted form and the codes it must give, starting with step 1.
struct FormCase {
  std::string name;
  std::string text;
  Codes codes;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// Takes the loaded tables from ProgramTokenizerTest and adds only the parameter interface;
// TestWithParam would bring in a second ::testing::Test base.
class ProgramTokenizerFormTest : public ProgramTokenizerTest,
                                 public ::testing::WithParamInterface<FormCase> {};

TEST_P(ProgramTokenizerFormTest, ReadsTheForm) {
  EXPECT_EQ(TokenizeProgramText(GetParam().text, tokens_), GetParam().codes)
      << Printable(GetParam().text);
}

// Code tokens are split at blanks, tabs and line ends, but a single blank may belong to a token:
// "SAC xD" is 3B, while two blanks make it 8F and 3A. Within quotes each character is looked up in
// the alpha table, where the blank gives 4F. A quote and [2B] are the same code, so either
// switches the table, and "" yields 2B 2B. Hexadecimal digits may be in either case. A byte order
// mark gives no code.
INSTANTIATE_TEST_SUITE_P(
    Forms, ProgramTokenizerFormTest,
    ::testing::Values(
        FormCase{"AsTaperixWritesIt",
                 "P0 \n\"HELLO WORLD\" HLT \n2 × 3 = EXE \n",
                 {0x00, 0x2B, 0x37, 0x34, 0x3B, 0x3B, 0x3E, 0x4F, 0x46, 0x3E,
                  0x41, 0x3B, 0x33, 0x2B, 0x2A, 0x0C, 0x5A, 0x0D, 0x5E, 0x5F}},
        FormCase{
            "HexFormForAnyCode", "P0 [5a] [BA] \"[4A]\"", {0x00, 0x5A, 0xBA, 0x2B, 0x4A, 0x2B}},
        FormCase{"HexEscapeSwitchesTheTable", "P0 [2B]A[2B] 1", {0x00, 0x2B, 0x30, 0x2B, 0x0B}},
        FormCase{
            "TabsCrLfAndAByteOrderMark", "\xEF\xBB\xBFP1\r\n1\t+  2\r\n", {0x01, 0x0B, 0x5C, 0x0C}},
        FormCase{"ClosingQuoteNeedsNoBlank", "P0 \"AB\"HLT", {0x00, 0x2B, 0x30, 0x31, 0x2B, 0x2A}},
        FormCase{"EmptyAlphaText", "P0 \"\" 1", {0x00, 0x2B, 0x2B, 0x0B}},
        FormCase{"TwoBlanksSplitAMultiWordToken", "P0 SAC  xD SAC xD", {0x00, 0x8F, 0x3A, 0x3B}},
        FormCase{
            "NonAsciiTokens", "P0 X↔M00 sin⁻¹ x̄ σn-1 σn", {0x00, 0x50, 0xAD, 0x7D, 0x7F, 0x7E}}));

// What the error must report. Lines and columns count from 1; 0 and 0 with an empty token stand
// for errors about the text as a whole.
struct ErrorCase {
  std::string name;
  std::string text;
  ProgramTextError::Kind kind;
  int line;
  int column;
  std::string token;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ProgramTokenizerErrorTest : public ProgramTokenizerTest,
                                  public ::testing::WithParamInterface<ErrorCase> {};

// Each field is compared separately, with the message attached, so a failure shows which part of
// the report is off.
TEST_P(ProgramTokenizerErrorTest, SaysWhatAndWhere) {
  const ErrorCase& c = GetParam();
  try {
    TokenizeProgramText(c.text, tokens_);
    FAIL() << "no error for " << Printable(c.text);
  } catch (const ProgramTextError& error) {
    EXPECT_EQ(error.kind(), c.kind) << error.what();
    EXPECT_EQ(error.line(), c.line) << error.what();
    EXPECT_EQ(error.column(), c.column) << error.what();
    EXPECT_EQ(error.token(), c.token) << error.what();
  }
}

using Kind = ProgramTextError::Kind;

std::string TooLong() {
  std::string text = "P0 \n";
  for (int step = 2; step <= kMaxProgramSteps + 1; ++step) text += "1 ";
  return text;
}

// Columns count characters, not bytes: × and ÷ take two bytes each, yet FOO stands at column 5,
// and a byte order mark takes no column. In the code table the whole word is reported, as in
// "1+2"; in alpha text just the character that fails. A quote must close within its line, and the
// error points to the opening quote, not to where the line ends. Program areas without a step are
// refused separately from an empty text.
INSTANTIATE_TEST_SUITE_P(
    Errors, ProgramTokenizerErrorTest,
    ::testing::Values(
        ErrorCase{"Empty", "", Kind::kEmpty, 0, 0, ""},
        ErrorCase{"OnlyBlanks", " \n\t\r\n", Kind::kEmpty, 0, 0, ""},
        ErrorCase{"OnlyAProgramArea", "P0 \n", Kind::kOnlyProgramArea, 0, 0, ""},
        ErrorCase{"OnlyProgramAreas", "P0 \nP1 \n", Kind::kOnlyProgramArea, 0, 0, ""},
        ErrorCase{"UnknownWord", "P0 \n1 + FOO 2\n", Kind::kUnknownToken, 2, 5, "FOO"},
        ErrorCase{"ColumnsCountCharacters", "P0 \n× ÷ FOO\n", Kind::kUnknownToken, 2, 5, "FOO"},
        ErrorCase{"AfterAByteOrderMark", "\xEF\xBB\xBFP0 FOO", Kind::kUnknownToken, 1, 4, "FOO"},
        ErrorCase{"NoBlankBetweenTokens", "P0 1+2", Kind::kUnknownToken, 1, 4, "1+2"},
        ErrorCase{"UnknownInAlpha", "P0 \n\"AB!\" \n", Kind::kUnknownToken, 2, 4, "!"},
        ErrorCase{"UnknownNonAsciiInAlpha", "P0 \"Aé\"", Kind::kUnknownToken, 1, 6, "é"},
        ErrorCase{"UnclosedAtTheEnd", "P0 \n1 \"AB\" 2 \"CD", Kind::kUnclosedQuote, 2, 10, "\""},
        ErrorCase{"UnclosedInItsLine", "P0 \n\"HELLO\n\" 1", Kind::kUnclosedQuote, 2, 1, "\""},
        ErrorCase{"EndCode", "P0 END 1", Kind::kEndCode, 1, 4, "END"},
        ErrorCase{"EndCodeInHex", "P0 \"A[FF]\"", Kind::kEndCode, 1, 6, "[FF]"},
        ErrorCase{"MoreThan1023Steps", TooLong(), Kind::kTooManySteps, 2, 2 * 1022 + 1, "1"}));

TEST_F(ProgramTokenizerTest, MessagesNameLineColumnAndToken) {
  try {
    TokenizeProgramText("P0 \n1 \nx=0 FOO\n", tokens_);
    FAIL();
  } catch (const ProgramTextError& error) {
    // The message is made of the same line, column and token that the accessors give; in "x=0 FOO"
    // the unknown word starts at column 5.
    EXPECT_STREQ(error.what(), "line 3, column 5: unknown token 'FOO'");
  }
}

// The other side of the MoreThan1023Steps case: P0 and 1022 ones fill the program exactly and must
// still be accepted.
TEST_F(ProgramTokenizerTest, FillsAll1023Steps) {
  std::string text = "P0 \n";
  for (int step = 2; step <= kMaxProgramSteps; ++step) text += "1 ";
  EXPECT_EQ(TokenizeProgramText(text, tokens_).size(), 1023u);
}

// Tables in the old code page: texts are compared as UTF-8.
TEST(ProgramTokenizerOldCodePage, ReadsUtf8AgainstWindows1252Texts) {
  TokenTables tokens{};
  tokens[0x5A][kCodeTable] = {"\xD7", false};  // × in Windows-1252
  tokens[0x10][kCodeTable] = {"A", false};
  // The switch code opens alpha text with its alpha-table text and closes it with its code-table
  // text, because a rendered escape uses the table it switches to. Different signs for the two
  // show that the tokenizer takes them from the tables and does not insist on a quote.
  tokens[format::kAlphaSwitchCode][kAlphaTable] = {"<", false};
  tokens[format::kAlphaSwitchCode][kCodeTable] = {">", false};
  tokens[0x40][kAlphaTable] = {"\xC4", false};  // Ä
  // D7 and C4 become the two-byte UTF-8 forms of × and Ä before they are compared with the input.
  // The two Ä need no blank between them, as they stand in alpha text.
  EXPECT_EQ(TokenizeProgramText("A × A <ÄÄ> A", tokens),
            (Codes{0x10, 0x5A, 0x10, format::kAlphaSwitchCode, 0x40, 0x40, format::kAlphaSwitchCode, 0x10}));
}

}  // namespace
}  // namespace taperix::tokens
