// Reading the integers of file headers and samples stored in a known byte order, from the byte
// at p onwards (which must hold as many bytes as the integer is wide).
#ifndef TAPERIX_AUDIO_BYTE_ORDER_H_
#define TAPERIX_AUDIO_BYTE_ORDER_H_

#include <cstdint>

namespace taperix::audio {

inline std::uint16_t LittleEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::uint16_t BigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

inline std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

inline std::uint64_t BigEndian64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(BigEndian32(p)) << 32 | BigEndian32(p + 4);
}

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_BYTE_ORDER_H_
