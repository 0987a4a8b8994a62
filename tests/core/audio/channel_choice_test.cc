/*
 * Checks how a channel is chosen from a recording and then read as mono. The first test covers the
 * text form of a choice. The others use the ChannelSelection fixture, whose Open() writes a tape
 * signal to one channel of a WAV file, opens it and keeps the source floats for comparison.
 * ChooseChannel turns a choice into a channel, which the last test hands to MonoReader. Open()
 * replaces the file of the call before, so a reference from an earlier call must not be used after
 * the next one.
 */
#include "audio/channel_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "audio/mono_reader.h"
#include "synth/sound_file_writer.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace taperix::audio {
namespace {

using testing::OtherChannels;
using testing::TempDir;

constexpr std::uint32_t kRate = 22050;
constexpr synth::SoundFileType kWav16{synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16};

TEST(ParseChannelChoice, ReadsEveryFormAndRefusesTheRest) {
  // Words match in any letter case, while signs, blanks and trailing letters are refused. 0 and 65
  // are the nearest misses of the range 1 to 64. The number of twenty nines does not fit into 64
  // bits and must be refused, not wrapped to some valid channel.
  const std::vector<std::pair<const char*, std::optional<ChannelChoice>>> cases = {
      {"auto", ChannelChoice::Auto()},
      {"left", ChannelChoice::Left()},
      {"RIGHT", ChannelChoice::Right()},
      {"Mix", ChannelChoice::Mix()},
      {"1", ChannelChoice::Index(1)},
      {"64", ChannelChoice::Index(64)},
      {"0", std::nullopt},
      {"65", std::nullopt},
      {"-1", std::nullopt},
      {"+2", std::nullopt},
      {"2x", std::nullopt},
      {"", std::nullopt},
      {" left", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"links", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseChannelChoice(text), expected) << '"' << text << '"';
    // Only an accepted text has a choice to print, and printing it must give a text that parses to
    // the same choice.
    if (expected) {
      EXPECT_EQ(ParseChannelChoice(ToString(*expected)), expected) << text;
    }
  }
  // Choices count channels from 1, the stored index from 0.
  EXPECT_EQ(ChannelChoice::Index(3).index, 2);
}

class ChannelSelection : public ::testing::Test {
 protected:
  // A short tape signal on one of `channels` channels, written as 16-bit WAV and opened.
  AudioFile& Open(int channels, int signal_channel, OtherChannels others) {
    synth::SynthOptions options;
    options.lead_in_seconds = 0.5;
    const std::vector<float> signal = testing::TapeSignal(testing::TapeProgram(), kRate, options);
    // Counts frames, so interleaved_ holds frames_ * channels floats.
    frames_ = signal.size();
    interleaved_ = testing::Spread(signal, channels, signal_channel, others);
    synth::WriteSoundFile(dir_ / "rec.wav", interleaved_, channels, kRate, kWav16);
    file_.emplace(dir_ / "rec.wav");
    return *file_;
  }

  // Members are destroyed in reverse order, so file_ goes before the directory its recording lies
  // in.
  TempDir dir_;
  std::size_t frames_ = 0;
  std::vector<float> interleaved_;
  std::optional<AudioFile> file_;
};

TEST_F(ChannelSelection, AutoFindsTheSignalOnAnyChannel) {
  for (OtherChannels others :
       {OtherChannels::kSilent, OtherChannels::kDcOnly, OtherChannels::kQuietNoise}) {
    // One to eight channels give 36 signal positions, and with three kinds of filler 108
    // recordings.
    for (int channels = 1; channels <= 8; ++channels) {
      for (int signal_channel = 0; signal_channel < channels; ++signal_channel) {
        AudioFile& file = Open(channels, signal_channel, others);
        const ChosenChannel chosen = ChooseChannel(file, ChannelChoice::Auto());
        EXPECT_EQ(chosen.channel, signal_channel)
            << channels << " channels, others " << static_cast<int>(others);
        EXPECT_TRUE(chosen.signal_found);
        EXPECT_EQ(file.position(), 0u) << "auto must leave the file at its start";
      }
    }
  }
}

TEST_F(ChannelSelection, ADeadOrDcOnlyRecordingIsNotTakenForASignal) {
  for (OtherChannels others : {OtherChannels::kSilent, OtherChannels::kDcOnly}) {
    AudioFile& file = Open(3, 1, others);
    // Only the floats that Open() left in interleaved_ are wanted here. From this point on, `file`
    // no longer refers to a live reader.
    file_.reset();
    // The same frames with the signal channel silenced too.
    for (std::size_t i = 0; i < frames_; ++i) {
      // Index i * 3 + 1 is the signal channel of frame i. In the DC case it gets -0.3 beside the
      // others' 0.6, so a constant level must not pass for a signal even when it differs from its
      // neighbours.
      interleaved_[i * 3 + 1] = others == OtherChannels::kDcOnly ? -0.3f : 0.0f;
    }
    synth::WriteSoundFile(dir_ / "dead.wav", interleaved_, 3, kRate, kWav16);
    AudioFile dead(dir_ / "dead.wav");
    const ChosenChannel chosen = ChooseChannel(dead, ChannelChoice::Auto());
    EXPECT_FALSE(chosen.signal_found);
    // With no signal found, auto falls back to the first channel.
    EXPECT_EQ(chosen.channel, 0);
    (void)file;
  }
}

TEST_F(ChannelSelection, NamedChoicesAndTheirLimits) {
  AudioFile& stereo = Open(2, 1, OtherChannels::kSilent);
  EXPECT_EQ(ChooseChannel(stereo, ChannelChoice::Left()).channel, 0);
  EXPECT_EQ(ChooseChannel(stereo, ChannelChoice::Right()).channel, 1);
  EXPECT_EQ(ChooseChannel(stereo, ChannelChoice::Mix()).channel, ChosenChannel::kMix);
  // Describe() counts from 1 again: the choice 2 is held as channel 1 and printed as "2".
  EXPECT_EQ(ChooseChannel(stereo, ChannelChoice::Index(2)).Describe(), "2");
  // A try block instead of EXPECT_THROW, because the reason and the file name in the message are
  // checked as well.
  try {
    ChooseChannel(stereo, ChannelChoice::Index(3));
    ADD_FAILURE() << "channel 3 of 2 was accepted";
  } catch (const AudioError& error) {
    EXPECT_EQ(error.reason(), AudioError::Reason::kNoSuchChannel);
    EXPECT_NE(std::string(error.what()).find("rec.wav"), std::string::npos) << error.what();
  }
  AudioFile& mono = Open(1, 0, OtherChannels::kSilent);
  // With one channel, even right and mix resolve to channel 0. Only a number beyond the channel
  // count is refused.
  for (const ChannelChoice choice : {ChannelChoice::Auto(), ChannelChoice::Left(),
                                     ChannelChoice::Right(), ChannelChoice::Mix()}) {
    EXPECT_EQ(ChooseChannel(mono, choice).channel, 0) << ToString(choice);
  }
  EXPECT_THROW(ChooseChannel(mono, ChannelChoice::Index(2)), AudioError);
}

TEST_F(ChannelSelection, MonoReaderGivesTheChannelInFileFrameNumbers) {
  // Eight channels make the blocks shorter than the recording.
  constexpr std::size_t kChannels = 8;
  AudioFile& file = Open(kChannels, 2, OtherChannels::kQuietNoise);
  for (const ChannelChoice choice : {ChannelChoice::Index(3), ChannelChoice::Mix()}) {
    // The pass before has read the file to its end.
    file.Rewind();
    const ChosenChannel chosen = ChooseChannel(file, choice);
    MonoReader reader(file, chosen);
    std::uint64_t expected_first = 0;
    std::size_t blocks = 0;
    double last_progress = 0;
    while (true) {
      const MonoBlock block = reader.Next();
      if (block.samples.empty()) break;
      ++blocks;
      // Blocks must follow each other with no gap or overlap. An ASSERT, since first_frame is used
      // to index interleaved_ below.
      ASSERT_EQ(block.first_frame, expected_first);
      for (std::size_t i = 0; i < block.samples.size(); ++i) {
        const std::size_t frame = block.first_frame + i;
        const float* row = &interleaved_[frame * kChannels];
        float mean = 0.0f;
        // Each channel counts for an eighth, so in the mix the tape signal comes out at an eighth
        // of its level plus the averaged noise.
        for (std::size_t c = 0; c < kChannels; ++c) mean += row[c] / kChannels;
        // Index(3) stands for channel 2, where Open() put the signal.
        const float expected = chosen.channel == ChosenChannel::kMix ? mean : row[2];
        // 16-bit quantisation of each channel.
        ASSERT_NEAR(block.samples[i], expected, 2.0 / 32768) << "frame " << frame;
      }
      expected_first += block.samples.size();
      EXPECT_GE(reader.progress(), last_progress);
      last_progress = reader.progress();
    }
    EXPECT_EQ(expected_first, frames_);
    EXPECT_GT(blocks, 1u) << "the recording should need more than one block";
    EXPECT_EQ(reader.frames_read(), frames_);
    EXPECT_EQ(reader.progress(), 1.0);
  }
}

}  // namespace
}  // namespace taperix::audio
