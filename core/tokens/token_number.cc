/*
 * Turns a code field into a signed 32-bit number. ParseTokenNumber skips leading spaces and
 * chooses the base by the prefix; ParseHex and ParseDecimal then get the digits alone. Both refuse
 * an empty run and any foreign character, so "$", "+" and "12 " are no numbers.
 */
#include "tokens/token_number.h"

#include <cstddef>
#include <limits>

namespace taperix::tokens {
namespace {

constexpr int kMaxHexDigits = 8;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    // Counting starts at the first nonzero digit: 0000000041 has two significant digits and gives
    // 65. The limit of eight keeps value within 32 bits.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > kMaxHexDigits) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  // Two's complement: the top half of the 32-bit range stands for the negative numbers.
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  // The magnitude may reach 2^31 for the most negative number.
  const std::int64_t limit =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after every digit, so value cannot outgrow 64 bits however long the field is.
    // 2147483648 fails here, while -2147483648 passes.
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> ParseTokenNumber(std::string_view field) {
  std::size_t pos = 0;
  while (pos < field.size() && field[pos] == ' ') ++pos;
  const std::string_view rest = field.substr(pos);
  if (rest.empty()) return std::nullopt;
  if (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X') {
    return ParseHex(rest.substr(1));
  }
  // Has to come before the decimal case, which would refuse 0x1F at its x.
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    return ParseHex(rest.substr(2));
  }
  if (rest.front() == '+' || rest.front() == '-') {
    // Only one sign is removed; in "+-5" the minus reaches ParseDecimal and is refused as no
    // digit.
    return ParseDecimal(rest.substr(1), rest.front() == '-');
  }
  return ParseDecimal(rest, false);
}

}  // namespace taperix::tokens
