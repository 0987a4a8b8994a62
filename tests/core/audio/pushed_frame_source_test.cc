// The pushed source under a scan on another thread: what arrives in uneven pieces scans as the
// whole recording does, a program is handed over before the stream ends, and the source cannot go
// back.
#include "audio/pushed_frame_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/audio_error.h"
#include "scan/scan_file.h"
#include "synth/signal_synth.h"
#include "tokens/token_table.h"

namespace taperix::audio {
namespace {

constexpr std::uint32_t kRate = 22050;
const std::vector<std::uint8_t> kBytes{0x10, 0, 0, 0, 0, 0, 0, 1, 65, 66, 67, 255, 0};

std::vector<float> Program(std::uint8_t first_code) {
  std::vector<std::uint8_t> bytes = kBytes;
  bytes[8] = first_code;
  synth::SignalOptions options;
  options.sample_rate = kRate;
  options.amplitude = 0.5;
  return synth::SynthesizeSignal(bytes, options).samples;
}

// signal on the second of two channels, the first silent.
std::vector<float> OnSecondChannel(const std::vector<float>& signal) {
  std::vector<float> stereo(signal.size() * 2, 0.0f);
  for (std::size_t k = 0; k < signal.size(); ++k) stereo[2 * k + 1] = signal[k];
  return stereo;
}

std::vector<std::uint8_t> CodesOf(const scan::ScannedProgram& program) {
  std::vector<std::uint8_t> codes;
  for (const format::DecodedByte& byte : program.program.bytes) codes.push_back(byte.code);
  return codes;
}

TEST(PushedFrameSource, ScansPiecesThatSplitFramesAsTheWholeRecording) {
  std::vector<float> signal = Program(65);
  const std::vector<float> second = Program(70);
  signal.insert(signal.end(), second.begin(), second.end());
  const std::vector<float> stereo = OnSecondChannel(signal);

  PushedFrameSource source(kRate, 2, "live");
  std::thread producer([&] {
    // Odd sizes, so that pushes end inside a frame.
    std::size_t at = 0;
    for (std::size_t size = 1; at < stereo.size(); size = size * 7 % 5003 + 1) {
      const std::size_t end = std::min(stereo.size(), at + size);
      source.Push(std::span<const float>(stereo).subspan(at, end - at));
      at = end;
    }
    source.Close();
  });
  std::vector<scan::ScannedProgram> live;
  const tokens::TokenTables tokens{};
  const scan::ScanFileResult result = scan::ScanSourceInto(
      source, ChannelChoice::Right(), tokens,
      [&live](scan::ScannedProgram program) { live.push_back(std::move(program)); });
  producer.join();

  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(source.position(), signal.size());
  EXPECT_FALSE(result.truncated);
  std::vector<std::uint8_t> expected = kBytes;
  EXPECT_EQ(CodesOf(live[0]), expected);
  expected[8] = 70;
  EXPECT_EQ(CodesOf(live[1]), expected);
  EXPECT_EQ(
      live[1].program.bytes.front().first_sample,
      static_cast<std::int64_t>(Program(65).size()) + live[0].program.bytes.front().first_sample);
}

TEST(PushedFrameSource, HandsAProgramOverWhileTheStreamIsStillOpen) {
  PushedFrameSource source(kRate, 1, "live");
  std::mutex mutex;
  std::condition_variable changed;
  int programs = 0;
  const tokens::TokenTables tokens{};
  std::thread scan([&] {
    scan::ScanSourceInto(source, ChannelChoice::Auto(), tokens, [&](scan::ScannedProgram) {
      std::lock_guard lock(mutex);
      ++programs;
      changed.notify_all();
    });
  });
  const std::vector<float> signal = Program(65);
  source.Push(signal);
  // A second of silence after it, as the tape runs on; the stream stays open.
  source.Push(std::vector<float>(kRate, 0.0f));
  bool seen = false;
  {
    std::unique_lock lock(mutex);
    seen = changed.wait_for(lock, std::chrono::seconds(20), [&] { return programs == 1; });
  }
  source.Close();
  scan.join();
  EXPECT_TRUE(seen) << "the program was not handed over before the stream was closed";
  EXPECT_EQ(programs, 1);
}

TEST(PushedFrameSource, EndsAfterCloseAndCannotGoBack) {
  PushedFrameSource source(kRate, 2, "live");
  const std::vector<float> three_and_a_half{0.1f, 0.2f, 0.3f, 0.4f, 2.0f, -0.6f, 0.7f};
  source.Push(three_and_a_half);
  source.Close();
  source.Push(std::vector<float>{0.9f, 0.9f});  // after Close: ignored
  std::vector<float> room(8, -9.0f);
  ASSERT_EQ(source.ReadFrames(room), 3u);
  // Read as pushed, and bounded to -1..1; the unfinished frame is never read.
  EXPECT_EQ(std::vector<float>(room.begin(), room.begin() + 6),
            (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 1.0f, -0.6f}));
  EXPECT_EQ(source.ReadFrames(room), 0u);
  EXPECT_EQ(source.position(), 3u);
  EXPECT_EQ(source.format().frames, 0u);
  EXPECT_THROW(source.Rewind(), AudioError);
}

}  // namespace
}  // namespace taperix::audio
