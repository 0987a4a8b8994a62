#include "tokens/listing.h"

#include <cstdio>

namespace taperix {

std::string FormatListingLine(int step, std::uint16_t code, std::string_view token_text) {
  char head[32];
  std::snprintf(head, sizeof head, "%3d : %s %3X ", step, ByteToBin(code).c_str(),
                static_cast<unsigned>(code));
  std::string line = head;
  line += token_text;
  return line;
}

std::string ByteToBin(std::uint16_t value) {
  std::string result(8, '0');
  for (int i = 7; i >= 0; --i) {
    if (value & 1u) result[static_cast<std::size_t>(i)] = '1';
    value = static_cast<std::uint16_t>(value >> 1);
  }
  return result;
}

}  // namespace taperix
