/*
 * Makes tape recordings in memory as float frames and turns native samples back into program
 * bytes. TapeSignal renders bytes through the synthesizer, and Spread sets the mono result among
 * other channels. DecodeNative runs the analysis on converted samples, so a test can compare its
 * result with the bytes it started from.
 */
#include "tests/core/audio/audio_fixtures.h"

#include <random>

#include "audio/native_wave_file.h"
#include "analysis/analysis.h"
#include "tests/support/memory_reader.h"
#include "tests/support/golden.h"

namespace taperix::testing {

std::vector<std::uint8_t> TapeProgram() {
  return {0x10, 0x20, 0x00, 0xFF, 0x30, 0x40, 0x50, 0x5A,  // steps -7..0
          0x81, 0x00, 0x0D, 43,   0x48, 0x41, 0x4C, 0x5B, 0x0A,
          0xFE, 43,   0xFE, 0xC7, 0x0D, 0x55, 0xAA, 0xFF, 0x00};  // end marker
}

std::vector<float> TapeSignal(std::span<const std::uint8_t> bytes, std::uint32_t sample_rate,
                              const synth::SynthOptions& options) {
  synth::SynthOptions at_rate = options;
  // The rate argument wins over any sample_rate in options.
  at_rate.sample_rate = sample_rate;
  const std::vector<std::uint8_t> samples = synth::SynthesizeSamples(bytes, at_rate);
  std::vector<float> signal;
  signal.reserve(samples.size());
  // Maps 0 to -1, 128 to 0 and 255 to 0.9921875, so +1 is not reached.
  for (std::uint8_t s : samples) signal.push_back((static_cast<float>(s) - 128.0f) / 128.0f);
  return signal;
}

std::vector<float> Spread(std::span<const float> mono, int channels, int signal_channel,
                          OtherChannels others) {
  std::vector<float> frames(mono.size() * static_cast<std::size_t>(channels), 0.0f);
  // A fixed seed, so repeated calls give the same noise.
  std::mt19937 random(5);
  std::normal_distribution<float> noise(0.0f, 0.002f);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    for (int c = 0; c < channels; ++c) {
      float& sample = frames[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      if (c == signal_channel) {
        sample = mono[i];
        continue;
      }
      switch (others) {
        // The frames start out as zeros, so there is nothing to write.
        case OtherChannels::kSilent:
          break;
        case OtherChannels::kDcOnly:
          sample = 0.6f;
          break;
        case OtherChannels::kQuietNoise:
          sample = noise(random);
          break;
        case OtherChannels::kSameSignal:
          sample = mono[i];
          break;
      }
    }
  }
  return frames;
}

std::vector<std::uint8_t> DecodeNative(std::span<const std::uint8_t> samples) {
  MemoryReader reader(audio::MakeNativeWaveFile(samples));
  faithful_decoder::AnalyseState state;
  const analysis::AnalyseResult result = analysis::AnalyseSamples(
      reader, HeaderFor(audio::kNativeDataStart, static_cast<std::uint32_t>(samples.size())), 30,
      MakeGoldenTokens(), state);
  std::vector<std::uint8_t> bytes;
  // Steps start at -7 for the eight leading bytes. The 26 bytes of TapeProgram therefore end at
  // step 18, and a lost signal gives a shorter vector.
  for (int step = -7; step <= result.last_step; ++step) {
    bytes.push_back(static_cast<std::uint8_t>(state.steps[step].code));
  }
  return bytes;
}

}  // namespace taperix::testing
