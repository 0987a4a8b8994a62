// The scan of whole files end to end: every sample format, rate and channel count a user's
// recording may come in, written by libsndfile into a scratch folder and read back through
// ScanFile. The bytes must come out exactly, where the synthesizer put them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/channel_choice.h"
#include "scan/scan_file.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_effects.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::scan {
namespace {

using audio::ChannelChoice;
using synth::SoundContainer;
using synth::SoundEncoding;
using synth::SoundFileType;

// One recording to write and scan. The two channel fields say what the file holds, choice says
// what ScanFile is asked for, and the result must name signal_channel either way.
struct FileCase {
  SoundFileType type;
  std::uint32_t rate;
  int channels;
  int signal_channel;  // counted from 0
  bool noise_elsewhere;
  // Index counts from 1, unlike signal_channel: the case with the signal on channel 5 asks for
  // Index(6).
  ChannelChoice choice;
};

std::string Describe(const FileCase& c) {
  return ToString(c.type) + " " + std::to_string(c.rate) + " Hz, signal on " +
         std::to_string(c.signal_channel + 1) + " of " + std::to_string(c.channels) +
         (c.noise_elsewhere ? ", noise elsewhere" : "");
}

TEST(ScanFormats, EveryFormatGivesTheBytesWhereTheyWereRecorded) {
  const std::vector<FileCase> cases = {
      {{SoundContainer::kWav, SoundEncoding::kPcmU8}, 8000, 1, 0, false, ChannelChoice::Auto()},
      {{SoundContainer::kWav, SoundEncoding::kPcm16}, 11025, 2, 1, false, ChannelChoice::Right()},
      {{SoundContainer::kWav, SoundEncoding::kPcm24}, 44100, 2, 0, true, ChannelChoice::Auto()},
      {{SoundContainer::kWav, SoundEncoding::kPcm32}, 96000, 8, 5, true, ChannelChoice::Index(6)},
      {{SoundContainer::kWav, SoundEncoding::kFloat}, 192000, 1, 0, false, ChannelChoice::Auto()},
      {{SoundContainer::kWavex, SoundEncoding::kFloat}, 44100, 8, 7, false, ChannelChoice::Auto()},
      {{SoundContainer::kWav, SoundEncoding::kDouble}, 11025, 8, 2, true, ChannelChoice::Auto()},
      {{SoundContainer::kFlac, SoundEncoding::kPcm24}, 96000, 2, 1, true, ChannelChoice::Auto()},
      {{SoundContainer::kAiff, SoundEncoding::kPcm16}, 8000, 2, 0, true, ChannelChoice::Left()},
  };
  const tokens::TokenTables tokens = testing::MakeGoldenTokens();
  const testing::TempDir dir;
  // Programs and noise draw from this one counter, so no two draws in the run share a seed and a
  // failing case repeats exactly.
  std::uint32_t seed = 1;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    // A format the library cannot write counts as a failure, not a skip, but the loop goes on so
    // that the other formats are still tried.
    if (!synth::CanWrite(c.type, c.channels, c.rate)) {
      ADD_FAILURE() << "libsndfile cannot write " << ToString(c.type);
      continue;
    }
    const std::vector<std::uint8_t> bytes = testing::RandomProgram(seed++, 10);
    synth::SignalOptions options;
    options.sample_rate = c.rate;
    options.amplitude = 0.7;
    options.lead_in_seconds = 0.7;
    const synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);

    const std::size_t frames = signal.samples.size();
    // Samples lie frame by frame: with 8 channels and the signal on 5, its sample i sits at i * 8
    // + 5. The zero fill is what leaves the other channels silent when no noise is asked for.
    std::vector<float> interleaved(frames * static_cast<std::size_t>(c.channels), 0.0f);
    for (int channel = 0; channel < c.channels; ++channel) {
      std::vector<float> noise;
      if (channel != c.signal_channel && c.noise_elsewhere) {
        noise = synth::WhiteNoise(frames, 0.2, seed++);
      }
      for (std::size_t i = 0; i < frames; ++i) {
        float& sample = interleaved[i * static_cast<std::size_t>(c.channels) +
                                    static_cast<std::size_t>(channel)];
        if (channel == c.signal_channel) {
          sample = signal.samples[i];
        } else if (!noise.empty()) {
          sample = noise[i];
        }
      }
    }
    // The seed has moved on at least once in each case, so the names differ within the folder.
    // They carry no extension, so the name says nothing about the format.
    const auto file = dir / ("recording-" + std::to_string(seed));
    synth::WriteSoundFile(file, interleaved, c.channels, c.rate, c.type);

    const ScanFileResult result = ScanFile(file, c.choice, tokens);
    EXPECT_EQ(result.format.sample_rate, c.rate);
    EXPECT_EQ(result.format.channels, c.channels);
    EXPECT_EQ(result.channel.channel, c.signal_channel);
    // Has to stop the test, since programs[0] is read below. It also ends the cases still to come.
    ASSERT_EQ(result.programs.size(), 1u);
    // Positions within a tenth of a bit, in the file's own frames.
    const double tolerance = c.rate / 300.0 / 10;
    for (const std::string& problem : testing::CompareProgram(
             result.programs[0].program, bytes, signal, format::ParitySense::kEven, tolerance)) {
      ADD_FAILURE() << problem;
    }
  }
}

}  // namespace
}  // namespace taperix::scan
