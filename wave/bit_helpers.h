// Bit helpers of the frame decoder.
#ifndef TAPERIX_WAVE_BIT_HELPERS_H_
#define TAPERIX_WAVE_BIT_HELPERS_H_

#include <cstdint>
#include <string>

namespace taperix {

// The low 8 bits of value as eight "0"/"1" characters, bit 7 first.
std::string ByteToBin(std::uint16_t value);

// Bits 0..7 of value in reverse order (bit i becomes bit 7 - i); higher bits are dropped.
std::int32_t MirrorByte(std::int32_t value);

}  // namespace taperix

#endif  // TAPERIX_WAVE_BIT_HELPERS_H_
