// Laying out the tool's help texts: the options a command declares, each with its label
// ("--jobs N") and its text wrapped in a column beside it, and the list of commands.
#ifndef TAPERIX_CLI_HELP_TEXT_H_
#define TAPERIX_CLI_HELP_TEXT_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace taperix::cli {

// The widest line the help texts write.
inline constexpr std::size_t kHelpWidth = 88;

// One entry of a help list: "--jobs N" and what it does, or a command and what it is for.
struct HelpEntry {
  std::string label;
  std::string text;
};

// The entries, one under the other: two blanks, the label, the text starting in one column for
// all (two blanks after the longest label, up to a limit; a longer label puts its text on the
// next line) and wrapped at kHelpWidth with its further lines in that column. A line feed in a
// text starts a new line there.
std::string FormatHelpEntries(std::span<const HelpEntry> entries);

// text wrapped at kHelpWidth between words, each line but the first indented by indent blanks.
std::string WrapWords(std::string_view text, std::size_t first_column, std::size_t indent);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_HELP_TEXT_H_
