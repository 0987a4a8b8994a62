// Reading the code field of a token table line as a number.
#ifndef TAPERIX_TOKENS_TOKEN_NUMBER_H_
#define TAPERIX_TOKENS_TOKEN_NUMBER_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace taperix::tokens {

// The signed 32-bit value of field, or std::nullopt when it is no number. Accepted: leading
// spaces (byte 32 only), then either an optional sign and decimal digits within the 32-bit range,
// or, without a sign, one of the prefixes $, x, X, 0x, 0X and up to 8 significant hexadecimal
// digits (80000000 to FFFFFFFF are the negative numbers of the same bits). Leading zeros are
// allowed; nothing may follow the digits.
std::optional<std::int32_t> ParseTokenNumber(std::string_view field);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TOKEN_NUMBER_H_
