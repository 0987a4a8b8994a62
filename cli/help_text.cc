/*
 * Lays out help entries in two passes: the first finds the text column from the longest label, the
 * second writes each label and wraps its text there. Widths are counted in bytes, so the columns
 * line up for ASCII text.
 */
#include "cli/help_text.h"

#include <algorithm>

namespace taperix::cli {
namespace {

constexpr std::size_t kEntryIndent = 2;
constexpr std::size_t kLabelGap = 2;
// A label longer than this would squeeze every text into a narrow column.
constexpr std::size_t kMaxTextColumn = 26;

}  // namespace

std::string WrapWords(std::string_view text, std::size_t first_column, std::size_t indent) {
  std::string out;
  std::size_t column = first_column;
  bool line_start = true;
  while (!text.empty()) {
    if (text.front() == '\n') {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_start = true;
      text.remove_prefix(1);
      continue;
    }
    if (text.front() == ' ') {
      text.remove_prefix(1);
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    // The 1 is the blank before the word: from column 80 a word of 7 still fits in 88, one of 8
    // wraps. A word at the start of a line is never split, even if it is too wide.
    if (!line_start && column + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_start = true;
    }
    if (!line_start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_start = false;
  }
  return out;
}

std::string FormatHelpEntries(std::span<const HelpEntry> entries) {
  std::size_t column = 0;
  for (const HelpEntry& entry : entries) {
    column = std::max(column, kEntryIndent + entry.label.size() + kLabelGap);
  }
  column = std::min(column, kMaxTextColumn);
  std::string out;
  for (const HelpEntry& entry : entries) {
    std::string line(kEntryIndent, ' ');
    line += entry.label;
    // With the column capped at 26, a label of 22 still shares its line (2 + 22 + 2), and one of
    // 23 moves its text down.
    if (line.size() + kLabelGap > column) {
      line += '\n';
      line.append(column, ' ');
    } else {
      line.append(column - line.size(), ' ');
    }
    out += line + WrapWords(entry.text, column, column) + '\n';
  }
  return out;
}

}  // namespace taperix::cli
