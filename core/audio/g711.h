// G.711 µ-law and A-law, as every WAVE and AIFF reader decodes them: 16-bit values, which the
// readers scale like 16-bit PCM.
#ifndef TAPERIX_AUDIO_G711_H_
#define TAPERIX_AUDIO_G711_H_

#include <cstdint>

namespace taperix::audio {

inline std::int16_t MuLawToLinear(std::uint8_t code) {
  code = static_cast<std::uint8_t>(~code);
  int magnitude = ((code & 0x0F) << 3) + 0x84;
  magnitude <<= (code & 0x70) >> 4;
  return static_cast<std::int16_t>((code & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

inline std::int16_t ALawToLinear(std::uint8_t code) {
  code ^= 0x55;
  int magnitude = (code & 0x0F) << 4;
  const int segment = (code & 0x70) >> 4;
  if (segment == 0) {
    magnitude += 8;
  } else {
    magnitude += 0x108;
    if (segment > 1) magnitude <<= segment - 1;
  }
  return static_cast<std::int16_t>((code & 0x80) ? magnitude : -magnitude);
}

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_G711_H_
