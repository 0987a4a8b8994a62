// Frames pushed in pieces as a decoder makes them: read as they come, the start kept for the
// channel choice, what was read let go after it, and the end only where it was told.
#include "audio/pushed_frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_error.h"
#include "audio/channel_selector.h"

namespace taperix::audio {
namespace {

AudioFormat Stereo() {
  AudioFormat format;
  format.sample_rate = 8000;
  format.channels = 2;
  format.container = "OGG";
  format.sample_format = "VORBIS";
  return format;
}

std::vector<float> Ramp(std::size_t samples, float from) {
  std::vector<float> ramp(samples);
  for (std::size_t k = 0; k < samples; ++k) ramp[k] = from + static_cast<float>(k) * 1e-6f;
  return ramp;
}

TEST(PushedFrames, GivesWhatWasPushedAndEndsOnlyWhereToldSo) {
  PushedFrames frames(Stereo(), "piece.ogg", 100);
  const std::vector<float> first = Ramp(10, 0.0f);
  frames.Push(first);
  std::vector<float> out(8);
  ASSERT_EQ(frames.ReadFrames(out), 4u);
  EXPECT_EQ(std::vector<float>(first.begin(), first.begin() + 8), out);
  EXPECT_EQ(frames.ReadFrames(out), 1u);
  // Nothing pushed: nothing given, but no end either until End.
  EXPECT_EQ(frames.ReadFrames(out), 0u);
  EXPECT_FALSE(frames.ended());
  // A piece out of range is bounded as every source's samples are; an odd sample is dropped.
  frames.Push(std::vector<float>{2.0f, -3.0f, 0.5f});
  EXPECT_EQ(frames.buffered_frames(), 1u);
  ASSERT_EQ(frames.ReadFrames(out), 1u);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], -1.0f);
  frames.End(true);
  EXPECT_EQ(frames.ReadFrames(out), 0u);
  EXPECT_TRUE(frames.truncated());
  EXPECT_EQ(frames.position(), 6u);
}

TEST(PushedFrames, KeepsTheStartForTheChannelChoiceAndLetsGoWhatWasReadAfterIt) {
  AudioFormat format = Stereo();
  const auto listen = static_cast<std::uint64_t>(kAutoListenSeconds * format.sample_rate);
  PushedFrames frames(format, "long.ogg", listen);
  // The signal on the right channel: `auto` listens to the start, rewinds and takes it.
  std::vector<float> piece(2 * 4000);
  for (std::size_t k = 0; k < 4000; ++k) piece[2 * k + 1] = (k / 2) % 2 ? 0.5f : -0.5f;
  for (std::uint64_t pushed = 0; pushed < listen + 4000; pushed += 4000) frames.Push(piece);
  const ChosenChannel chosen = ChooseChannel(frames, ChannelChoice::Auto());
  EXPECT_EQ(chosen.channel, 1);
  EXPECT_EQ(frames.position(), 0u);
  // Reading on past the start, and pushing more, lets the start go.
  std::vector<float> out(2 * 4000);
  while (frames.position() <= listen) ASSERT_GT(frames.ReadFrames(out), 0u);
  const std::size_t held = frames.buffered_frames();
  frames.Push(piece);
  EXPECT_EQ(frames.buffered_frames(), held + 4000);
  EXPECT_THROW(frames.Rewind(), AudioError);
}

TEST(PushedFrames, RefusesAFormatNoRecordingHas) {
  AudioFormat none = Stereo();
  none.channels = 0;
  EXPECT_THROW(PushedFrames(none, "x", 0), AudioError);
  AudioFormat slow = Stereo();
  slow.sample_rate = 100;
  EXPECT_THROW(PushedFrames(slow, "x", 0), AudioError);
}

}  // namespace
}  // namespace taperix::audio
