// The layout of the generated help: labels and texts in columns, wrapped at the help's width,
// and every command and option the help lists is one the tool takes.
#include "cli/help_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace taperix::cli {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HelpTextTest, TextsStartInOneColumnAndWrapThere) {
  const std::string long_text =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
      "fifteen sixteen seventeen";
  const std::vector<HelpEntry> entries = {
      {"--a", "short"}, {"--jobs N", long_text}, {"--b", "first\nsecond"}};
  const std::vector<std::string> lines = Lines(FormatHelpEntries(entries));
  // The column is two blanks after the longest label.
  const std::vector<std::string> want = {
      "  --a       short",
      "  --jobs N  one two three four five six seven eight nine ten eleven twelve thirteen",
      "            fourteen fifteen sixteen seventeen", "  --b       first", "            second"};
  EXPECT_EQ(lines, want);
  for (const std::string& line : lines) EXPECT_LE(line.size(), kHelpWidth) << line;
}

TEST(HelpTextTest, ALabelTooLongForTheColumnPutsItsTextOnTheNextLine) {
  const std::vector<HelpEntry> entries = {{"--x", "short"},
                                          {"--a-very-long-option-name VALUE", "its text"}};
  const std::vector<std::string> lines = Lines(FormatHelpEntries(entries));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  --a-very-long-option-name VALUE");
  const std::size_t column = lines[0].find("short");
  EXPECT_EQ(lines[2], std::string(column, ' ') + "its text");
  EXPECT_LT(column, lines[1].size());
}

class ToolHelpTest : public testing::CliTest {};

// Each command the tool's help lists answers to --help, and each option its help lists is taken
// (with --help after it the command prints its help instead of running).
TEST_F(ToolHelpTest, EveryListedCommandAndOptionIsTaken) {
  const testing::ProcessResult tool = Run({"--help"});
  ASSERT_EQ(tool.exit_status, 0);
  int commands = 0;
  bool in_commands = false;
  for (const std::string& line : Lines(tool.out)) {
    EXPECT_LE(line.size(), kHelpWidth) << line;
    if (line == "Commands:") in_commands = true;
    if (line.empty()) in_commands = false;
    if (!in_commands || !line.starts_with("  ")) continue;
    const std::string command = line.substr(2, line.find(' ', 2) - 2);
    SCOPED_TRACE(command);
    ++commands;
    const testing::ProcessResult help = Run({command, "--help"});
    ASSERT_EQ(help.exit_status, 0) << help.err;
    int options = 0;
    for (const std::string& option_line : Lines(help.out)) {
      EXPECT_LE(option_line.size(), kHelpWidth) << option_line;
      if (!option_line.starts_with("  --")) continue;
      std::istringstream words(option_line);
      std::string option, value;
      words >> option >> value;
      std::vector<std::string> args = {command, option};
      // A value is written in capitals ("--jobs N"); a flag's text starts in small letters.
      if (!value.empty() && std::isupper(static_cast<unsigned char>(value[0]))) {
        args.push_back("1");
      }
      args.push_back("--help");
      EXPECT_EQ(Run(args).exit_status, 0) << option;
      ++options;
    }
    EXPECT_GT(options, 1);
  }
  EXPECT_EQ(commands, 6);
}

}  // namespace
}  // namespace taperix::cli
