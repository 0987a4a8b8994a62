#include "tokens/listing.h"

#include <array>
#include <cstddef>

namespace taperix {
namespace {

constexpr std::size_t kNumberWidth = 3;
constexpr std::size_t kBinWidth = 8;

// Writes digits of magnitude in the given base (10 or 16, upper case) backwards from end, after
// a minus when negative, and returns where they start. Built by hand rather than with snprintf:
// the listing is formatted for every decoded step, and this is most of what that costs.
char* WriteNumberBackwards(char* end, std::uint32_t magnitude, unsigned base, bool negative) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char* at = end;
  do {
    *--at = kDigits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) *--at = '-';
  return at;
}

// Appends the characters from first to end, right-aligned in a field of kNumberWidth, as "%3d"
// and "%3X" lay them out.
void AppendRightAligned(const char* first, const char* end, std::string& out) {
  const auto length = static_cast<std::size_t>(end - first);
  if (length < kNumberWidth) out.append(kNumberWidth - length, ' ');
  out.append(first, length);
}

void AppendBin(std::uint16_t value, std::string& out) {
  for (int bit = static_cast<int>(kBinWidth) - 1; bit >= 0; --bit) {
    out += ((value >> bit) & 1u) != 0 ? '1' : '0';
  }
}

}  // namespace

std::string FormatListingLine(int step, std::uint16_t code, std::string_view token_text) {
  // Room for any int with its sign and any 16-bit code in hexadecimal.
  std::array<char, 16> digits;
  char* const end = digits.data() + digits.size();
  const bool negative = step < 0;
  // The magnitude worked out unsigned, so that the smallest int has one too.
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(step) : static_cast<std::uint32_t>(step);

  std::string line;
  // The widest head: an 11-character step, " : ", the bits, a blank, four hex digits, a blank.
  line.reserve(11 + 3 + kBinWidth + 1 + 4 + 1 + token_text.size());
  AppendRightAligned(WriteNumberBackwards(end, magnitude, 10, negative), end, line);
  line += " : ";
  AppendBin(code, line);
  line += ' ';
  AppendRightAligned(WriteNumberBackwards(end, code, 16, false), end, line);
  line += ' ';
  line += token_text;
  return line;
}

std::string ByteToBin(std::uint16_t value) {
  std::string result;
  result.reserve(kBinWidth);
  AppendBin(value, result);
  return result;
}

}  // namespace taperix
