// The recording format that the decoder is made for: 8-bit mono PCM at 11025 Hz.
#ifndef TAPERIX_WAVE_FORMAT_CHECK_H_
#define TAPERIX_WAVE_FORMAT_CHECK_H_

#include <optional>
#include <string_view>

#include "wave/wave_header.h"

namespace taperix::wave {

// The user-facing messages (UTF-8) for a recording in the wrong format.
inline constexpr std::string_view kMessageNot8Bit = "Abtastgröße ist nicht 8 bit!";
inline constexpr std::string_view kMessageNot11025 = "Abtastrate ist nicht 11025 bit/s!";
inline constexpr std::string_view kMessageNotMono = "Wave ist nicht in Mono!";

// Checks sample size, then sample rate, then channel count, and returns the message of the first
// check that fails, or std::nullopt for an accepted recording. Only meaningful for a header read
// with status kOk.
std::optional<std::string_view> CheckWaveFormat(const WaveHeader& header);

}  // namespace taperix::wave

#endif  // TAPERIX_WAVE_FORMAT_CHECK_H_
