#include "audio/native_wave_file.h"

#include <limits>
#include <stdexcept>

#include "audio/convert_to_native.h"
#include "wave/wave_writer.h"

namespace taperix::audio {
std::vector<std::uint8_t> MakeNativeWaveFile(std::span<const std::uint8_t> samples) {
  if (samples.size() > std::numeric_limits<std::uint32_t>::max() - kNativeDataStart) {
    throw std::length_error("too many samples for a WAV file");
  }
  // The writer's defaults are the native format: 8-bit mono PCM at kNativeSampleRate.
  static_assert(wave::WaveFormat{}.sample_rate == kNativeSampleRate);
  return wave::MakeWaveFile(samples);
}

}  // namespace taperix::audio
