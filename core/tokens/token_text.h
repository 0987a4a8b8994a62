// Token texts as the user sees them.
#ifndef TAPERIX_TOKENS_TOKEN_TEXT_H_
#define TAPERIX_TOKENS_TOKEN_TEXT_H_

#include <string>
#include <string_view>

namespace taperix::tokens {

// A token text as displayable UTF-8: valid UTF-8 stays as it is, anything else is read as
// Windows-1252, the code page such files were written in.
std::string TokenTextToUtf8(std::string_view text);

// TokenTextToUtf8(text) appended to out, without a string of its own.
void AppendTokenTextUtf8(std::string_view text, std::string& out);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TOKEN_TEXT_H_
