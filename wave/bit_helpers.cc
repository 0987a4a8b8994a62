#include "wave/bit_helpers.h"

namespace taperix {

std::string ByteToBin(std::uint16_t value) {
  std::string result(8, '0');
  for (int i = 7; i >= 0; --i) {
    if (value & 1u) result[static_cast<std::size_t>(i)] = '1';
    value = static_cast<std::uint16_t>(value >> 1);
  }
  return result;
}

std::int32_t MirrorByte(std::int32_t value) {
  // Worked on the unsigned bit pattern so that a negative argument is no undefined shift.
  auto v = static_cast<std::uint32_t>(value);
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    r = (r << 1) | (v & 1u);
    v >>= 1;
  }
  return static_cast<std::int32_t>(r);
}

}  // namespace taperix
