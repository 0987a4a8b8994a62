#include "tokens/listing.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace taperix::tokens {
namespace {

constexpr std::ptrdiff_t kNumberWidth = 3;
constexpr int kBinWidth = 8;

// The fields are laid out by hand in a buffer rather than with snprintf and appended to the
// line in one piece: the listing is formatted for every decoded step, and under the fuzzer's
// sanitizers printf and per-character appends were most of what that cost.

// Writes value in the given base (10 or 16, upper case), after a minus when negative,
// right-aligned in a field of at least kNumberWidth, so that it ends right before end; returns
// where it starts.
char* WriteNumberBackwards(char* end, std::uint32_t magnitude, unsigned base, bool negative) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char* at = end;
  do {
    *--at = kDigits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0);
  if (negative) *--at = '-';
  while (end - at < kNumberWidth) *--at = ' ';
  return at;
}

// The low 8 bits of value as '0'/'1', bit 7 first, at out.
void WriteBin(std::uint16_t value, char* out) {
  for (int i = 0; i < kBinWidth; ++i) {
    out[i] = static_cast<char>('0' + ((value >> (kBinWidth - 1 - i)) & 1u));
  }
}

}  // namespace

std::string FormatListingLine(int step, std::uint16_t code, std::string_view token_text) {
  // The head is written backwards so that it ends at kHeadEnd, whatever its width; the token
  // text follows it in the same buffer when it fits, so that the line is built in one go. The
  // widest head: an 11-character int, " : ", the bits, a blank, four hex digits, a blank.
  constexpr std::size_t kHeadEnd = 28;
  std::array<char, 64> buffer;
  char* const head_end = buffer.data() + kHeadEnd;
  char* at = head_end;
  *--at = ' ';
  at = WriteNumberBackwards(at, code, 16, false);
  *--at = ' ';
  at -= kBinWidth;
  WriteBin(code, at);
  *--at = ' ';
  *--at = ':';
  *--at = ' ';
  const bool negative = step < 0;
  // The magnitude worked out unsigned, so that the smallest int has one too.
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(step) : static_cast<std::uint32_t>(step);
  at = WriteNumberBackwards(at, magnitude, 10, negative);

  const auto head_size = static_cast<std::size_t>(head_end - at);
  if (token_text.size() <= buffer.size() - kHeadEnd) {
    std::copy(token_text.begin(), token_text.end(), head_end);
    return std::string(at, head_size + token_text.size());
  }
  std::string line;
  line.reserve(head_size + token_text.size());
  line.append(at, head_size);
  line.append(token_text);
  return line;
}

std::string ByteToBin(std::uint16_t value) {
  std::string result(kBinWidth, '0');
  WriteBin(value, result.data());
  return result;
}

}  // namespace taperix::tokens
