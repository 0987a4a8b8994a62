/*
 * Synthesizes program bytes into mono samples, and spreads mono samples over interleaved channels
 * for the sound file writer.
 */
#include "tests/ui/tape_recordings.h"

#include <cstddef>

namespace taperix::testing {

void WriteSignal(const std::filesystem::path& file_name, std::span<const float> signal,
                 int channels, int signal_channel, std::uint32_t sample_rate,
                 const synth::SoundFileType& type) {
  const auto width = static_cast<std::size_t>(channels);
  // Frame k starts at index k * width: with two channels, signal[3] on channel 1 lands at index 7.
  std::vector<float> interleaved(signal.size() * width, 0.0f);
  for (std::size_t k = 0; k < signal.size(); ++k) {
    // The hum depends on k alone, so it changes sign every 50 frames: 441 Hz at 44100 frames a
    // second.
    for (std::size_t c = 0; c < width; ++c) {
      // The other channels hum faintly, as a real cable's would, far below the signal.
      interleaved[k * width + c] = (static_cast<int>(c) == signal_channel)
                                       ? signal[k]
                                       : ((k % 100) < 50 ? 0.0005f : -0.0005f);
    }
  }
  synth::WriteSoundFile(file_name, interleaved, channels, sample_rate, type);
}

std::vector<float> ProgramSignal(double sample_rate, std::span<const std::uint8_t> bytes) {
  synth::SignalOptions options;
  options.sample_rate = sample_rate;
  options.amplitude = 0.5;
  return synth::SynthesizeSignal(bytes, options).samples;
}

QString ToQString(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace taperix::testing
