/*
 * Checks ConvertToNative from a written recording to decoded program bytes. A tape signal is
 * scaled, offset, spread over channels and stored at some rate. The converted 8-bit samples are
 * then checked for length and level and decoded with DecodeNative, which must return the original
 * program. Further tests cover the wave file made around native samples, the progress callback and
 * its power to cancel, and the choice of level for silence and for clicks.
 */
#include "audio/convert_to_native.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio_file.h"
#include "audio/native_wave_file.h"
#include "synth/sound_file_writer.h"
#include "tests/core/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"
#include "wave/wave_header.h"

namespace taperix::audio {
namespace {

using synth::SoundContainer;
using synth::SoundEncoding;
using testing::OtherChannels;
using testing::TempDir;

// A recording to convert. Its peaks lie at dc_offset plus and minus level, which must stay within
// -1..1 or the stored signal would be clipped before the conversion sees it.
struct ConvertCase {
  const char* name;
  synth::SoundFileType type;
  std::uint32_t rate;
  int channels;
  int signal_channel;
  double level;      // the tape signal's peak, as a fraction of full scale
  double dc_offset;  // added to the signal, in full-scale units
};

class ConvertToNativeTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertToNativeTest, DecodesToTheSynthesisedBytesWithPeaksNearTheTop) {
  const ConvertCase& c = GetParam();
  const std::vector<std::uint8_t> program = testing::TapeProgram();
  // The loop below brings this to the wanted level: for 0.9 the factor is 0.9 * 1.28 = 1.152,
  // which takes a peak of 0.78125 to 0.9.
  std::vector<float> signal = testing::TapeSignal(program, c.rate);
  // The synthesizer's default peak is 100/128 of full scale.
  for (float& x : signal) x = static_cast<float>(x * c.level * 128.0 / 100.0 + c.dc_offset);
  TempDir dir;
  // The noise on the other channels has a deviation of 0.002, so in the rows with level 0.01 auto
  // must pick out a signal whose peak is only five times that.
  synth::WriteSoundFile(
      dir / "rec",
      testing::Spread(signal, c.channels, c.signal_channel, OtherChannels::kQuietNoise), c.channels,
      c.rate, c.type);
  AudioFile file(dir / "rec");
  const std::optional<NativeRecording> native = ConvertToNative(file, ChannelChoice::Auto());
  // An ASSERT, because the lines below dereference the result.
  ASSERT_TRUE(native.has_value());

  EXPECT_EQ(native->channel.channel, c.signal_channel);
  EXPECT_EQ(native->original, file.format());
  EXPECT_FALSE(native->truncated);
  // The length scales with the rates: 96000 samples at 96000 Hz become 11025. Two samples of slack
  // allow for rounding at the ends.
  const double expected_length = static_cast<double>(signal.size()) * kNativeSampleRate / c.rate;
  EXPECT_NEAR(static_cast<double>(native->samples.size()), expected_length, 2.0);

  // The tones' peaks sit near kNativePeak on both sides, DC removed, and nothing clips.
  const auto [low, high] = std::minmax_element(native->samples.begin(), native->samples.end());
  // The highest sample must lie in 228..246 and the lowest in 10..28. Both sides are checked
  // because a leftover DC offset moves them the same way, bringing one closer to the limit and the
  // other closer to the middle.
  EXPECT_GE(*high, 128 + 100);
  EXPECT_LE(*high, 128 + 118);
  EXPECT_LE(*low, 128 - 100);
  EXPECT_GE(*low, 128 - 118);

  // Level and length could be right with the timing of the tones spoilt, so the samples must also
  // decode to the same bytes.
  EXPECT_EQ(testing::DecodeNative(native->samples), program);
}

// The rates lie above, at and below the native 11025 Hz, so the conversion has to drop samples,
// keep the rate, and at 8000 Hz add samples. In the row with an offset, the signal is a twentieth
// of the DC it sits on.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertToNativeTest,
    ::testing::Values(
        ConvertCase{"Stereo16Bit44kOnTheRight",
                    {SoundContainer::kWav, SoundEncoding::kPcm16},
                    44100,
                    2,
                    1,
                    0.9,
                    0.0},
        ConvertCase{
            "Mono24Bit96k", {SoundContainer::kWav, SoundEncoding::kPcm24}, 96000, 1, 0, 0.5, 0.0},
        ConvertCase{"FloatExtensible48kQuietWithOffset",
                    {SoundContainer::kWavex, SoundEncoding::kFloat},
                    48000,
                    4,
                    3,
                    0.01,
                    0.2},
        ConvertCase{"Flac16Bit8kAtOnePercent",
                    {SoundContainer::kFlac, SoundEncoding::kPcm16},
                    8000,
                    2,
                    0,
                    0.01,
                    0.0},
        ConvertCase{"Native8Bit11025",
                    {SoundContainer::kWav, SoundEncoding::kPcmU8},
                    11025,
                    1,
                    0,
                    0.3,
                    0.0}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

TEST(ConvertToNative, TheWaveFileIsOneTheOpenCommandAccepts) {
  // Five samples make an odd data size. RIFF pads chunks to even lengths, but the size in the
  // header must still say 5.
  const std::vector<std::uint8_t> samples = {128, 1, 255, 7, 9};
  const std::vector<std::uint8_t> bytes = MakeNativeWaveFile(samples);
  TempDir dir;
  const auto path = dir.Write("native.wav", bytes);
  const wave::WaveHeader header = wave::ReadWaveHeader(path);
  EXPECT_EQ(header.status, wave::HeaderStatus::kOk);
  EXPECT_EQ(header.data_start, kNativeDataStart);
  EXPECT_EQ(header.data_size, samples.size());
  // The samples must start right at kNativeDataStart, unchanged.
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), bytes.begin() + kNativeDataStart));
  AudioFile file(bytes, "native");
  EXPECT_EQ(file.format().sample_rate, kNativeSampleRate);
  EXPECT_EQ(file.format().sample_format, "PCM_U8");
  EXPECT_EQ(file.format().frames, samples.size());
}

class ConvertProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<float> signal = testing::TapeSignal(testing::TapeProgram(), 44100);
    synth::WriteSoundFile(dir_ / "rec.wav", testing::Spread(signal, 2, 0), 2, 44100,
                          {SoundContainer::kWav, SoundEncoding::kPcm16});
  }
  TempDir dir_;
};

TEST_F(ConvertProgress, ReportsRisingProgressToTheEnd) {
  AudioFile file(dir_ / "rec.wav");
  std::vector<std::uint64_t> done;
  std::uint64_t total = 0;
  const auto native =
      ConvertToNative(file, ChannelChoice::Left(), [&](std::uint64_t d, std::uint64_t t) {
        done.push_back(d);
        total = t;
        return true;
      });
  ASSERT_TRUE(native.has_value());
  // The total is twice the frame count, so done runs to 2 * frames and not to the length of the
  // file.
  EXPECT_EQ(total, 2 * file.format().frames);
  // More than two reports are needed to show a rise, and back() below needs a vector that is not
  // empty.
  ASSERT_GT(done.size(), 2u);
  // is_sorted lets equal neighbours pass: progress may pause but must not fall.
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_EQ(done.back(), total);
}

TEST_F(ConvertProgress, CancelStopsTheConversion) {
  AudioFile file(dir_ / "rec.wav");
  int calls = 0;
  const auto native =
      ConvertToNative(file, ChannelChoice::Auto(), [&](std::uint64_t, std::uint64_t) {
        ++calls;
        // Returning false asks for a stop. The single call shows that the callback is not asked
        // again, and the empty result that no partial recording is handed out.
        return false;
      });
  EXPECT_FALSE(native.has_value());
  EXPECT_EQ(calls, 1);
}

// Silence has no peak to scale by. The conversion must still give a recording, with each sample at
// exactly 128 and no amplified rounding error.
TEST(ConvertToNative, SilenceStaysAtTheMidLevel) {
  TempDir dir;
  synth::WriteSoundFile(dir / "quiet.flac", std::vector<float>(30000, 0.0f), 1, 22050,
                        {SoundContainer::kFlac, SoundEncoding::kPcm16});
  AudioFile file(dir / "quiet.flac");
  const auto native = ConvertToNative(file, ChannelChoice::Auto());
  ASSERT_TRUE(native.has_value());
  // all_of is true for an empty range, so this check has to come first.
  ASSERT_FALSE(native->samples.empty());
  EXPECT_TRUE(std::all_of(native->samples.begin(), native->samples.end(),
                          [](std::uint8_t s) { return s == 128; }));
}

TEST(ConvertToNative, AFewClicksDoNotSetTheLevel) {
  // A quiet tape signal with a handful of full-scale clicks in the silence after it.
  const std::vector<std::uint8_t> program = testing::TapeProgram();
  std::vector<float> signal = testing::TapeSignal(program, 22050);
  for (float& x : signal) x *= 0.1f;
  // Adds eight single samples at full scale, each after 2000 zeros. The tape signal peaks near
  // 0.08, so if the clicks set the level, its tones would end up fewer than ten steps from the
  // middle instead of 100.
  for (int click = 0; click < 8; ++click) {
    signal.insert(signal.end(), 2000, 0.0f);
    signal.push_back(1.0f);
  }
  TempDir dir;
  synth::WriteSoundFile(dir / "clicks.wav", signal, 1, 22050,
                        {SoundContainer::kWav, SoundEncoding::kPcm16});
  AudioFile file(dir / "clicks.wav");
  const auto native = ConvertToNative(file, ChannelChoice::Auto());
  ASSERT_TRUE(native.has_value());
  EXPECT_EQ(testing::DecodeNative(native->samples), program);
  // The program's peaks (in its first second) are at the promised level, not squashed.
  const auto first_second = std::span(native->samples).first(kNativeSampleRate);
  // The clicks come after the signal, so the signal has to fill this first second. Otherwise a
  // click could meet the limit by itself.
  EXPECT_GE(*std::max_element(first_second.begin(), first_second.end()), 128 + 100);
}

}  // namespace
}  // namespace taperix::audio
