// The shared table loader: all three tables from one folder, the spellings only when there,
// errors that name the file they stopped at, and where the tables are looked for.
#include "tokens/table_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace taperix::testing {
namespace {

constexpr std::string_view kCodeTable = "$00,x,P0\n$3A,,XD\n";
constexpr std::string_view kAlphaTable = "$41,,A\n";
// The row with an empty first field carries no code and counts as a comment. In the other row the
// spelling is quoted because it holds a blank.
constexpr std::string_view kAsciiTable = ",a comment\n$3A,code,\"SAC XD\"\n";

// Two loads from one folder into separate tables, with Ascii.csv added in between, so the spelling
// found after the second load can only come from that file.
TEST(TableLoaderTest, LoadsEachTableIntoItsPlaneAndTheSpellingsWhenThere) {
  TempDir dir;
  dir.Write("code.csv", kCodeTable);
  dir.Write("Alpha.csv", kAlphaTable);
  tokens::TokenTables without;
  tokens::LoadTokenTables(dir.path(), without);
  EXPECT_EQ(without[0x00][taperix::format::kCodeTable].text, "P0");
  EXPECT_TRUE(without[0x00][taperix::format::kCodeTable].new_line);
  EXPECT_EQ(without[0x41][taperix::format::kAlphaTable].text, "A");
  // A text loaded from Alpha.csv must not show up in the code plane of the same code.
  EXPECT_EQ(without[0x41][taperix::format::kCodeTable].text, "");
  EXPECT_EQ(without[0x3A][taperix::format::kCodeTable].ascii, "");

  dir.Write("Ascii.csv", kAsciiTable);
  tokens::TokenTables with;
  tokens::LoadTokenTables(dir.path(), with);
  EXPECT_EQ(with[0x3A][taperix::format::kCodeTable].text, "XD");
  EXPECT_EQ(with[0x3A][taperix::format::kCodeTable].ascii, "SAC XD");
}

TEST(TableLoaderTest, AFailureNamesTheFileItStoppedAtOnce) {
  struct Case {
    const char* name;
    std::string_view code;
    std::string_view alpha;
    std::string_view ascii;  // empty: no Ascii.csv
    const char* failing_file;
  };
  // Each row spoils one file and keeps those before it loadable. An empty alpha text means
  // Alpha.csv is not written at all; $1000 is 4096, far above the highest code 255.
  for (const Case& c : {
           Case{"missing alpha table", kCodeTable, "", "", "Alpha.csv"},
           Case{"bad code number", "$00,x,P0\n$1000,,X\n", kAlphaTable, "", "code.csv"},
           Case{"bad spelling", kCodeTable, kAlphaTable, "$3A,code,P0\n", "Ascii.csv"},
       }) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("code.csv", c.code);
    if (!c.alpha.empty()) dir.Write("Alpha.csv", c.alpha);
    if (!c.ascii.empty()) dir.Write("Ascii.csv", c.ascii);
    tokens::TokenTables tokens;
    try {
      tokens::LoadTokenTables(dir.path(), tokens);
      ADD_FAILURE() << "loaded";
    } catch (const tokens::TableLoadError& error) {
      const std::string file = (dir / c.failing_file).string();
      EXPECT_EQ(error.file(), dir / c.failing_file);
      const std::string message = error.MessageNamingFile();
      const std::size_t first = message.find(file);
      // This has to stop the test: with first at npos, first + 1 would wrap to 0 and the next
      // search would start at the beginning.
      ASSERT_NE(first, std::string::npos) << message;
      // Searching again from first + 1 proves the path occurs once; a message that puts the path
      // in front of a text already holding it fails here.
      EXPECT_EQ(message.find(file, first + 1), std::string::npos) << message;
      EXPECT_NE(message.find(error.what()), std::string::npos) << message;
    }
  }
}

// Runs in a folder for its lifetime and goes back to the one before.
class InFolder {
 public:
  // The initializer reads the current folder before the body changes it, so before_ holds the
  // place to return to.
  explicit InFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
};

TEST(TableLoaderTest, TheNamedFolderWinsElseDatenBelowTheCurrentDirectory) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Daten");
  // Declared after dir and therefore destroyed first, so the process has left the folder by the
  // time dir ends.
  const InFolder in(dir.path());
  // Both sides are made canonical because the same folder may be spelled differently, for example
  // relative on one side and absolute on the other.
  EXPECT_EQ(std::filesystem::weakly_canonical(tokens::DefaultTableFolder()),
            std::filesystem::weakly_canonical(dir / "Daten"));
  EXPECT_EQ(tokens::TableFolder(std::nullopt), tokens::DefaultTableFolder());
  // The test never creates "elsewhere", so a named folder must come back unchanged even when it
  // does not exist.
  EXPECT_EQ(tokens::TableFolder(dir / "elsewhere"), dir / "elsewhere");
}

}  // namespace
}  // namespace taperix::testing
