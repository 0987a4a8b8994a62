#include "tokens/token_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tokens/utf8.h"

namespace taperix::tokens {
namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves undefined (81, 8D, 8F, 90,
// 9D) map to the C1 control points of the same number, as Windows and the WHATWG encoding
// standard map them, so that every byte keeps a distinct code point.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

void AppendTokenTextUtf8(std::string_view text, std::string& out) {
  // Most token texts are plain ASCII, which is UTF-8 as it stands: no decoding for them.
  if (IsAscii(text) || IsValidUtf8(text)) {
    out += text;
    return;
  }
  out.reserve(out.size() + text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80 && byte <= 0x9F) {
      AppendUtf8(kCp1252High[byte - 0x80], out);
    } else {
      // ASCII and A0-FF are the Latin-1 code points of the same number.
      AppendUtf8(byte, out);
    }
  }
}

std::string TokenTextToUtf8(std::string_view text) {
  std::string out;
  AppendTokenTextUtf8(text, out);
  return out;
}

}  // namespace taperix::tokens
