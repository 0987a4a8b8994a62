/*
 * Runs LoadTokenFile on small files written to a temporary folder and checks the entries and the
 * exact error texts. Load writes the text, loads it into the fixture's tokens_ and turns a
 * TokenFileError into its message, so "" stands for success; Code then reads the result from the
 * code plane. Several loads within one test add to the same tables, while each test starts with a
 * fresh fixture. The parameterized suites build on that fixture and vary the code field, the line
 * breaks and the failing line.
 */
#include "tokens/token_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "tests/support/printable.h"
#include "tests/support/temp_dir.h"

namespace taperix::tokens {
namespace {

using namespace std::string_view_literals;

class TokenFileTest : public ::testing::Test {
 protected:
  // Loads text as a token file into table; returns the message of a failed load, or "".
  std::string Load(std::string_view text, std::uint8_t table = kCodeTable) {
    const auto path = dir_.Write("table.csv", text);
    // Only TokenFileError becomes a string; another exception type escapes and fails the test.
    try {
      LoadTokenFile(path, tokens_, table);
    } catch (const TokenFileError& error) {
      return error.what();
    }
    return "";
  }

  // The index is not checked here, so callers must stay within 0 to 255.
  const TokenEntry& Code(int code) const { return tokens_[code][kCodeTable]; }

  testing::TempDir dir_;
  // Value-initialized, so an entry no line has touched equals TokenEntry{}: empty text, no mark.
  TokenTables tokens_{};
};

TEST_F(TokenFileTest, FillsOnlyTheChosenTable) {
  ASSERT_EQ(Load("65,x,A\n", kAlphaTable), "");
  EXPECT_EQ(tokens_[65][kAlphaTable], (TokenEntry{"A", true}));
  EXPECT_EQ(Code(65), TokenEntry{});
}

// Two planes exist, so index 2 is the first one out of range. Load is bypassed because the
// exception type itself is what counts.
TEST_F(TokenFileTest, RejectsANumberOfTablesItDoesNotHave) {
  const auto path = dir_.Write("table.csv", "65,x,A\n");
  EXPECT_THROW(LoadTokenFile(path, tokens_, 2), std::invalid_argument);
}

struct CodeCase {
  std::string_view field;
  int code;  // the entry named, or -1 for a rejected field
  std::string_view message;

  // Fields may hold raw bytes such as \xC4, so they go through Printable before reaching the test
  // output.
  friend void PrintTo(const CodeCase& c, std::ostream* os) { *os << Printable(c.field); }
};

class TokenFileCodeTest : public TokenFileTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(TokenFileCodeTest, NamesTheEntryOrStopsWithTheMessage) {
  const CodeCase& c = GetParam();
  // The field goes in unescaped, so a case that needs quotes brings its own. The text T then shows
  // which entry was hit.
  const std::string message = Load(std::string(c.field) + ",,T\n");
  if (c.code < 0) {
    EXPECT_EQ(message, c.message);
    // A rejected code must not land in some other entry either: 256 cut to eight bits would fill
    // entry 0 and be caught here.
    for (const auto& entry : tokens_) EXPECT_EQ(entry[kCodeTable].text, "");
  } else {
    EXPECT_EQ(message, "");
    EXPECT_EQ(Code(c.code).text, "T");
  }
}

// $41 is 4 * 16 + 1 = 65. Two checks follow each other, each with its own message: 2147483648 is
// one above the largest signed 32-bit value and fails as an integer, while $FFFFFFFF passes as an
// integer and fails only the range check. Blanks inside the quotes are accepted before the number
// but not after it.
INSTANTIATE_TEST_SUITE_P(
    Numbers, TokenFileCodeTest,
    ::testing::Values(
        CodeCase{"65", 65, ""}, CodeCase{"+65", 65, ""}, CodeCase{"065", 65, ""},
        CodeCase{"$41", 65, ""}, CodeCase{"x41", 65, ""}, CodeCase{"X41", 65, ""},
        CodeCase{"0x41", 65, ""}, CodeCase{"0X41", 65, ""}, CodeCase{"\"  65\"", 65, ""},
        CodeCase{"-0", 0, ""}, CodeCase{"255", 255, ""}, CodeCase{"$FF", 255, ""},
        CodeCase{"00x41", -1, "'00x41' ist kein gültiger Integerwert"},
        CodeCase{"+0x41", -1, "'+0x41' ist kein gültiger Integerwert"},
        CodeCase{"\"65 \"", -1, "'65 ' ist kein gültiger Integerwert"},
        CodeCase{"2147483648", -1, "'2147483648' ist kein gültiger Integerwert"},
        CodeCase{"$123456789", -1, "'$123456789' ist kein gültiger Integerwert"},
        CodeCase{"A", -1, "'A' ist kein gültiger Integerwert"},
        // Field text that is not UTF-8 reaches the message as Windows-1252.
        CodeCase{"\xC4", -1, "'Ä' ist kein gültiger Integerwert"},
        // A percent sign in the field is plain text, never a format.
        CodeCase{"%s%n", -1, "'%s%n' ist kein gültiger Integerwert"},
        // Valid numbers that name no entry.
        CodeCase{"256", -1, "'256' ist kein gültiger Tokencode (0 bis 255)"},
        CodeCase{"-1", -1, "'-1' ist kein gültiger Tokencode (0 bis 255)"},
        CodeCase{"$FFFFFFFF", -1, "'$FFFFFFFF' ist kein gültiger Tokencode (0 bis 255)"},
        CodeCase{"-2147483648", -1, "'-2147483648' ist kein gültiger Tokencode (0 bis 255)"},
        CodeCase{"2147483647", -1, "'2147483647' ist kein gültiger Tokencode (0 bis 255)"}));

TEST_F(TokenFileTest, StoresTheThirdFieldAndIgnoresTheRest) {
  ASSERT_EQ(Load("1,,\"GSB P0\"\n"
                 "2 x GOTO2\n"
                 "3,,GSB P0\n"
                 "4,,\"\"\"\"\n"
                 "5,,\"a\"\"b, c\"\n"
                 "6,,\"ab\"cd\n"
                 "7,,\n"
                 "8,,,\n"
                 "9,,\"open, text \n"
                 "10,,T,extra,\"and more\"\n"
                 "11,,X\xE2\x86\x94M00\n"),
            "");
  EXPECT_EQ(Code(1).text, "GSB P0");
  EXPECT_EQ(Code(2), (TokenEntry{"GOTO2", true}));
  EXPECT_EQ(Code(3).text, "GSB");
  EXPECT_EQ(Code(4).text, "\"");
  EXPECT_EQ(Code(5).text, "a\"b, c");
  EXPECT_EQ(Code(6).text, "ab");
  EXPECT_EQ(Code(7), TokenEntry{});
  EXPECT_EQ(Code(8), TokenEntry{});
  // An open quote takes the rest of its own line, trailing blank included, but not the line after
  // it: code 10 still loads.
  EXPECT_EQ(Code(9).text, "open, text ");
  EXPECT_EQ(Code(10).text, "T");
  EXPECT_EQ(Code(11).text, "X\xE2\x86\x94M00");
}

// The comparison sees the field after splitting, so a quoted "x" equals a bare one, while blanks
// kept by the quotes make it differ.
TEST_F(TokenFileTest, SetsTheMarkOnlyForExactlyLowerCaseX) {
  ASSERT_EQ(Load("1,x,A\n"
                 "2,X,A\n"
                 "3,\" x\",A\n"
                 "4,\"x\",A\n"
                 "5,xx,A\n"
                 "6,,A\n"
                 "7,\"x \",A\n"),
            "");
  EXPECT_TRUE(Code(1).new_line);
  EXPECT_FALSE(Code(2).new_line);
  EXPECT_FALSE(Code(3).new_line);
  EXPECT_TRUE(Code(4).new_line);
  EXPECT_FALSE(Code(5).new_line);
  EXPECT_FALSE(Code(6).new_line);
  EXPECT_FALSE(Code(7).new_line);
}

// The mark can only be added: code 1 keeps it although its second line has none, and code 2 gains
// it late. Code 3 shows that repetition alone does not set it.
TEST_F(TokenFileTest, ALaterLineReplacesTheTextButNeverClearsTheMark) {
  ASSERT_EQ(Load("1,x,first\n1,,second\n2,,first\n2,x,second\n3,,first\n3,,second\n"), "");
  EXPECT_EQ(Code(1), (TokenEntry{"second", true}));
  EXPECT_EQ(Code(2), (TokenEntry{"second", true}));
  EXPECT_EQ(Code(3), (TokenEntry{"second", false}));
}

// An empty first field is what makes a line a comment, whatever follows. In ", 2,,not loaded" the
// 2 is the second field, so entry 2 must stay empty.
TEST_F(TokenFileTest, SkipsEmptyLinesAndLinesWithoutCode) {
  ASSERT_EQ(Load("1,,A\n"
                 "\n"
                 " \t \n"
                 ",this line is a comment, with \"quotes\n"
                 "\"\",x,not loaded\n"
                 ", 2,,not loaded\n"
                 "3,,C\n"),
            "");
  EXPECT_EQ(Code(1).text, "A");
  EXPECT_EQ(Code(2), TokenEntry{});
  EXPECT_EQ(Code(3).text, "C");
}

// The name also becomes the suffix of the generated test, so it must be unique and made of
// characters GoogleTest accepts in test names.
struct LineCase {
  const char* name;
  std::string_view text;

  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class TokenFileLineTest : public TokenFileTest, public ::testing::WithParamInterface<LineCase> {};

// Every break style loads the same two entries; the text of the last line is never lost.
TEST_P(TokenFileLineTest, LoadsEveryBreakStyle) {
  ASSERT_EQ(Load(GetParam().text), "");
  EXPECT_EQ(Code(1), (TokenEntry{"A", true}));
  EXPECT_EQ(Code(2), (TokenEntry{"B", false}));
}

// In Mixed the surplus break characters amount to empty lines, which add no entries and cause no
// error.
INSTANTIATE_TEST_SUITE_P(Breaks, TokenFileLineTest,
                         ::testing::Values(LineCase{"CrLf", "1,x,A\r\n2,,B\r\n"},
                                           LineCase{"Cr", "1,x,A\r2,,B\r"},
                                           LineCase{"Lf", "1,x,A\n2,,B\n"},
                                           LineCase{"LfCr", "1,x,A\n\r2,,B\n\r"},
                                           LineCase{"NoFinalBreak", "1,x,A\r\n2,,B"},
                                           LineCase{"Mixed", "1,x,A\r\r\n\n2,,B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TokenFileTest, StopsAtTheFirstZeroByte) {
  // The sv suffix keeps the full length; a plain literal converted to string_view would end at the
  // zero byte, and the line for code 3 would never reach the file.
  ASSERT_EQ(Load("1,,A\n2,,B\0\n3,,C\n"sv), "");
  EXPECT_EQ(Code(1).text, "A");
  EXPECT_EQ(Code(2).text, "B");
  EXPECT_EQ(Code(3), TokenEntry{});
}

TEST_F(TokenFileTest, AByteOrderMarkIsPartOfTheFirstField) {
  // The literal is split because a hex escape takes every hex digit that follows; joined, the 1
  // would be read as part of \xBF.
  EXPECT_EQ(Load("\xEF\xBB\xBF"
                 "1,,A\n2,,B\n"),
            "'\xEF\xBB\xBF"
            "1' ist kein gültiger Integerwert");
  EXPECT_EQ(Code(1), TokenEntry{});
  EXPECT_EQ(Code(2), TokenEntry{});
}

TEST_F(TokenFileTest, AnEmptyFileChangesNothing) {
  // A preset entry reveals whether a load clears the tables first; it must survive both an empty
  // file and one with nothing but blank and comment lines.
  tokens_[5][kCodeTable] = TokenEntry{"kept", true};
  EXPECT_EQ(Load(""), "");
  EXPECT_EQ(Load("\r\n\n,comment only\n"), "");
  EXPECT_EQ(Code(5), (TokenEntry{"kept", true}));
}

struct FailureCase {
  const char* name;
  std::string_view failing_line;
  std::string_view message;

  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class TokenFileFailureTest : public TokenFileTest,
                             public ::testing::WithParamInterface<FailureCase> {};

// The load stops at the failing line: what came before stays, nothing after is read.
TEST_P(TokenFileFailureTest, KeepsEarlierEntriesAndReadsNoFurther) {
  // Set before the load to show that a failed load does not reset entries the file never names.
  tokens_[200][kCodeTable] = TokenEntry{"before", false};
  // The line for code 3 is valid, so reading on past the failure would show up as a filled entry.
  const std::string text = "1,x,A\n" + std::string(GetParam().failing_line) + "\n3,,C\n";
  EXPECT_EQ(Load(text), GetParam().message);
  EXPECT_EQ(Code(1), (TokenEntry{"A", true}));
  EXPECT_EQ(Code(2), TokenEntry{});
  EXPECT_EQ(Code(3), TokenEntry{});
  EXPECT_EQ(Code(200).text, "before");
}

// "2,x, " has only two fields because a comma followed by blanks adds none; "2,x," would have
// three and load. "two,x" breaks both rules, and its message shows which is tested first.
INSTANTIATE_TEST_SUITE_P(
    Failures, TokenFileFailureTest,
    ::testing::Values(
        FailureCase{"OneFieldMissing", "2,x", "Listenindex überschreitet das Maximum (2)"},
        FailureCase{"OnlyTheCode", "2", "Listenindex überschreitet das Maximum (2)"},
        FailureCase{"FinalBlankAddsNoField", "2,x, ", "Listenindex überschreitet das Maximum (2)"},
        // The number is tested before the field count.
        FailureCase{"BadNumberAndTooFewFields", "two,x", "'two' ist kein gültiger Integerwert"},
        FailureCase{"OutOfRange", "300,x,C", "'300' ist kein gültiger Tokencode (0 bis 255)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder Daten is not created, so the open itself fails; the message must carry the whole
// path, not just the file name.
TEST_F(TokenFileTest, AMissingFileNamesTheFullPath) {
  const auto path = dir_ / "Daten" / "code.csv";
  try {
    LoadTokenFile(path, tokens_, kCodeTable);
    FAIL() << "no error for a missing file";
  } catch (const TokenFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Datei " + path.string() + " kann nicht geöffnet werden");
  }
}

// On POSIX systems a folder can often be opened for reading and fails only at the first read, so
// the load must report it as an open error rather than take it for an empty file.
TEST_F(TokenFileTest, AFolderCannotBeOpened) {
  try {
    LoadTokenFile(dir_.path(), tokens_, kCodeTable);
    FAIL() << "no error for a folder";
  } catch (const TokenFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Datei " + dir_.path().string() + " kann nicht geöffnet werden");
  }
}

}  // namespace
}  // namespace taperix::tokens
