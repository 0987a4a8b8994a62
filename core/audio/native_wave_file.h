// The bytes of a native recording as a WAV file that the Open command accepts.
#ifndef TAPERIX_AUDIO_NATIVE_WAVE_FILE_H_
#define TAPERIX_AUDIO_NATIVE_WAVE_FILE_H_

#include <cstdint>
#include <span>
#include <vector>

namespace taperix::audio {

// The header fields that tell the Open command where the samples are.
inline constexpr std::uint32_t kNativeDataStart = 44;

// A 44-byte RIFF/WAVE PCM header (8-bit, mono, 11025 Hz) and the samples. Throws
// std::length_error for more samples than a WAV file can hold.
std::vector<std::uint8_t> MakeNativeWaveFile(std::span<const std::uint8_t> samples);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_NATIVE_WAVE_FILE_H_
