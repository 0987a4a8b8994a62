// Cutting the text of a token table file into lines.
#ifndef TAPERIX_TOKENS_TOKEN_LINES_H_
#define TAPERIX_TOKENS_TOKEN_LINES_H_

#include <string_view>
#include <vector>

namespace taperix::tokens {

// The lines of text, which ends at its first zero byte. A line ends at CR, at LF, or at the pair
// CR LF; LF CR is two breaks with an empty line between them. A break at the very end starts no
// further line. The views point into text.
std::vector<std::string_view> SplitTokenLines(std::string_view text);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TOKEN_LINES_H_
