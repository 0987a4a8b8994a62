/*
 * Cuts text into views, each turn of the loop taking one line and its break.
 */
#include "tokens/token_lines.h"

#include <cstddef>

namespace taperix::tokens {

std::vector<std::string_view> SplitTokenLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
    lines.push_back(text.substr(start, pos - start));
    // CR is tested before LF, so CR LF goes in one turn, while LF CR leaves the CR to end an empty
    // line.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

}  // namespace taperix::tokens
