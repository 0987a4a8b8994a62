// Reading and writing UTF-8, for the token texts and for every output that must stay valid
// UTF-8.
#ifndef TAPERIX_TOKENS_UTF8_H_
#define TAPERIX_TOKENS_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace taperix::tokens {

// The length of the valid UTF-8 sequence at the start of text and its code point, or 0 when
// the bytes there are not valid UTF-8 (or text is empty). Strict: no overlong forms, no
// surrogates, nothing above U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, char32_t& code_point);

// True when the whole of text is valid UTF-8 in the sense of DecodeUtf8.
bool IsValidUtf8(std::string_view text);

// The columns text takes where every character takes one: its code points, and one for each byte
// that starts no valid sequence, so that broken text is not shorter than it shows.
std::size_t Utf8Columns(std::string_view text);

// Appends code_point (at most U+10FFFF, no surrogate) to out as UTF-8.
void AppendUtf8(char32_t code_point, std::string& out);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_UTF8_H_
