// The bridge over a break on its own: FindFramesAfterBreak on small synthesized signals, and
// FillBreak on frames made by hand (the break's steps in the frame list).
#include "robust_decoder/break_bridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/core/robust_decoder/stage_signal.h"

namespace taperix::robust_decoder {
namespace {

using testing::MakeStageSignal;
using testing::StageSignal;

const std::vector<std::uint8_t> kBytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x18,
                                          0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x0F};

SignalCheck CheckAt(StageSignal& stage) {
  const double bit = stage.bit_length;
  const ToneCorrelator& tones =
      stage.signal.Load(stage.FrameStart(0) - 2 * bit, stage.FrameStart(1) + 2 * bit, bit);
  SignalCheck check(4);
  check.Start(ReadFrame(tones, stage.FrameStart(0), bit).level);
  return check;
}

TEST(FindFramesAfterBreak, FindsTheFramesThatGoOnAndCountsTheStepsBetween) {
  StageSignal stage = MakeStageSignal(kBytes, 0.05);
  const double bit = stage.bit_length;
  const SignalCheck check = CheckAt(stage);
  struct Case {
    std::string name;
    double last_good;  // where the last good frame is taken to start
    std::size_t found_frame;
    int steps;
    bool count_known;
  };
  const std::vector<Case> cases = {
      // The search starts half a bit after the next frame's start: that one is the break's.
      {"OnTheGrid", stage.FrameStart(3), 5, 1, true},
      {"AFewSamplesOff", stage.FrameStart(3) + 0.3 * bit, 5, 1, true},
      // Half a frame off the grid, as after a splice: the partly left frame counts.
      {"OffTheGrid", stage.FrameStart(3) + 6 * bit, 5, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BreakSearch search =
        FindFramesAfterBreak(stage.signal, c.last_good, bit, check, format::ParitySense::kEven);
    ASSERT_EQ(search.outcome, BreakSearch::Outcome::kFound);
    EXPECT_NEAR(search.start, stage.FrameStart(c.found_frame), 0.25 * bit);
    EXPECT_EQ(search.steps, c.steps);
    EXPECT_EQ(search.count_known, c.count_known);
  }
  // After the last frame comes the trailer: no frames of the block.
  EXPECT_EQ(FindFramesAfterBreak(stage.signal, stage.FrameStart(kBytes.size() - 1), bit, check,
                                 format::ParitySense::kEven)
                .outcome,
            BreakSearch::Outcome::kNone);
}

TEST(FindFramesAfterBreak, WaitsForSamplesUntilTheSignalIsComplete) {
  StageSignal stage = MakeStageSignal(kBytes, 0.05);
  const SignalCheck check = CheckAt(stage);
  WorkingSignal signal(testing::kStageRate);
  const auto part = static_cast<std::size_t>(stage.FrameStart(10));
  signal.Append(std::span<const float>(stage.recorded.samples).first(part));
  const double last_good = stage.FrameStart(3);
  EXPECT_EQ(
      FindFramesAfterBreak(signal, last_good, stage.bit_length, check, format::ParitySense::kEven)
          .outcome,
      BreakSearch::Outcome::kNeedsSamples);
  signal.Flush();
  // Complete, the recording ends a few frames on: what is there is searched.
  EXPECT_EQ(
      FindFramesAfterBreak(signal, last_good, stage.bit_length, check, format::ParitySense::kEven)
          .outcome,
      BreakSearch::Outcome::kFound);
}

// Frames of 120 samples (bits of 10) from 0 on, all good.
std::vector<BlockFrame> Frames(std::size_t count) {
  std::vector<BlockFrame> frames;
  for (std::size_t i = 0; i < count; ++i) {
    BlockFrame frame;
    frame.framing_ok = true;
    frame.confidence = 0.8;
    frame.first_sample = static_cast<std::int64_t>(120 * i);
    frame.last_sample = frame.first_sample + 119;
    frames.push_back(frame);
  }
  return frames;
}

TEST(FillBreak, PutsTheBreaksStepsIntoTheFrames) {
  WorkingSignal signal(testing::kStageRate);  // the working rate: positions are samples
  constexpr double kBit = 10;
  // Ten frames, the last three read in the trouble; the last good one (index 6) starts at 720.
  constexpr double kLastGood = 720;
  struct Case {
    std::string name;
    int steps;
    bool count_known;
    std::size_t size;          // afterwards
    std::size_t unsure;        // frames before the trouble with confidence 0
    std::int64_t found_start;  // of the frame found after the break
  };
  const std::vector<Case> cases = {
      {"AsManyStepsAsFramesRead", 3, true, 10, 0, 1200},
      {"FewerSteps", 1, true, 8, 0, 960},
      {"NoStep", 0, true, 7, 0, 840},
      {"MoreSteps", 5, true, 12, 0, 1440},
      {"ASplice", 2, false, 9, 2, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BlockFrame> frames = Frames(10);
    frames[8].framing_ok = false;  // one of the trouble's frames failed, two passed by chance
    BreakSearch found;
    found.outcome = BreakSearch::Outcome::kFound;
    found.start = static_cast<double>(c.found_start);
    found.steps = c.steps;
    found.count_known = c.count_known;
    FillBreak(frames, 3, found, kLastGood, kBit, signal);
    ASSERT_EQ(frames.size(), c.size);
    std::size_t unsure = 0;
    for (std::size_t k = 0; k < 7; ++k) unsure += frames[k].confidence == 0;
    EXPECT_EQ(unsure, c.unsure);
    EXPECT_EQ(frames[4].confidence, 0.8);
    for (std::size_t k = 7; k < frames.size(); ++k) {
      SCOPED_TRACE(k);
      // No frame of the break is a byte; the ones read and passing by chance are lost.
      EXPECT_FALSE(frames[k].framing_ok);
      EXPECT_EQ(frames[k].lost, k != 8);  // frame 8 failed: it stays a failed frame
      if (k >= 10) {
        EXPECT_EQ(frames[k].first_sample,
                  static_cast<std::int64_t>(kLastGood + 120.0 * static_cast<double>(k - 6)));
      }
    }
    EXPECT_LT(frames.back().last_sample, c.found_start);
    EXPECT_EQ(frames[5].last_sample, 719);
  }
}

}  // namespace
}  // namespace taperix::robust_decoder
