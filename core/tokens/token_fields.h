// Cutting one line of a token table file into fields.
#ifndef TAPERIX_TOKENS_TOKEN_FIELDS_H_
#define TAPERIX_TOKENS_TOKEN_FIELDS_H_

#include <string>
#include <string_view>
#include <vector>

namespace taperix::tokens {

// True for the bytes 1 to 32: the space and the control characters all separate fields.
constexpr bool IsFieldBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

// The fields of a line. Blanks and commas separate fields, and blanks around a field vanish. A
// field starting with a double quote runs to the next quote that is not doubled ("" inside stands
// for one quote), or to the end of the line when no closing quote comes. A comma that is the very
// last byte of the line adds one empty field; a comma followed only by blanks adds none.
// The scan is byte-wise, which suits single-byte code pages and UTF-8 alike: every separator is
// ASCII, and UTF-8 never uses ASCII bytes inside a multi-byte character.
std::vector<std::string> SplitTokenFields(std::string_view line);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TOKEN_FIELDS_H_
