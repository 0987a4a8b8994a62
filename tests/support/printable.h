// Test parameters as plain ASCII, so that test names stay readable for GoogleTest and ctest.
#ifndef TAPERIX_TESTS_SUPPORT_PRINTABLE_H_
#define TAPERIX_TESTS_SUPPORT_PRINTABLE_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace taperix {

// Every byte outside the visible ASCII range, and the characters that cmake or a shell treats
// specially, written as \xNN.
inline std::string Printable(std::string_view bytes) {
  std::string out = "'";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F &&
        std::string_view("\"\\;[]'").find(c) == std::string_view::npos) {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out + "'";
}

}  // namespace taperix

#endif  // TAPERIX_TESTS_SUPPORT_PRINTABLE_H_
