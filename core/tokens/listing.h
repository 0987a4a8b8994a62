// The code listing: one line per decoded step with its byte in binary and hexadecimal and its
// token text.
#ifndef TAPERIX_TOKENS_LISTING_H_
#define TAPERIX_TOKENS_LISTING_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace taperix::tokens {

// The listing's first line, above the steps.
inline constexpr std::string_view kListingHeader = "Step: Bin      Hex Code";

// One listing line: "%3d : %s %3X %s" with the byte's bits as ByteToBin writes them;
// token_text is UTF-8.
std::string FormatListingLine(int step, std::uint16_t code, std::string_view token_text);

// The low 8 bits of value as eight "0"/"1" characters, bit 7 first.
std::string ByteToBin(std::uint16_t value);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_LISTING_H_
