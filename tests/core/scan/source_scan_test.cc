// The scan driven a block at a time over frames pushed as they arrive: what of the program being
// read has arrived is told between steps, from its first frame on, and nothing once it has ended.
#include "scan/source_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/pushed_frames.h"
#include "synth/signal_synth.h"
#include "tokens/token_table.h"

namespace taperix::scan {
namespace {

constexpr std::uint32_t kRate = 22050;

TEST(SourceScan, TellsTheProgramBeingReadAsItArrives) {
  std::vector<std::uint8_t> bytes{0x10, 0, 0, 0, 0, 0, 0, 1};
  for (int k = 0; k < 30; ++k) bytes.push_back(static_cast<std::uint8_t>(0x20 + k));
  bytes.insert(bytes.end(), {255, 0});
  synth::SignalOptions options;
  options.sample_rate = kRate;
  options.amplitude = 0.5;
  const synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);

  audio::AudioFormat format;
  format.sample_rate = kRate;
  format.channels = 1;
  audio::PushedFrames frames(format, "live", 0);
  const tokens::TokenTables tokens{};
  std::vector<ScannedProgram> found;
  SourceScan scan(frames, audio::ChannelChoice::Mix(), tokens,
                  [&](ScannedProgram program) { found.push_back(std::move(program)); });
  const auto push_until = [&](std::size_t end, std::size_t& pushed) {
    frames.Push(std::span(signal.samples).subspan(pushed, end - pushed));
    pushed = end;
    while (frames.buffered_frames() > 0 && scan.Step()) {
    }
  };

  std::size_t pushed = 0;
  push_until(static_cast<std::size_t>(signal.lead_in_last), pushed);
  EXPECT_TRUE(scan.program_so_far().codes.empty()) << "only the lead-in has arrived";

  // Twenty frames in: the codes read so far are the program's first ones, from its first frame.
  push_until(static_cast<std::size_t>(signal.frames[20].last_sample) + 1, pushed);
  const ProgramSoFar half = scan.program_so_far();
  ASSERT_GE(half.codes.size(), 15u);
  ASSERT_LE(half.codes.size(), 21u);
  EXPECT_EQ(half.codes, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + half.codes.size()));
  EXPECT_EQ(half.failed, 0u);
  EXPECT_NEAR(half.start_seconds, static_cast<double>(signal.frames[0].first_sample) / kRate,
              0.005);
  EXPECT_TRUE(found.empty());

  // Once its block has ended it is handed over and nothing is being read.
  push_until(signal.samples.size(), pushed);
  frames.End(false);
  while (scan.Step()) {
  }
  scan.Finish();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(scan.program_so_far().codes.empty());
}

}  // namespace
}  // namespace taperix::scan
