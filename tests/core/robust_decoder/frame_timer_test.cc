// FrameTimer on its own: the prediction, the search width, how a good frame corrects the bit
// length and a bad one leaves it, and how a settled timer reads a frame only part of the way.
#include "robust_decoder/frame_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/robust_decoder/stage_signal.h"

namespace taperix::robust_decoder {
namespace {

constexpr double kBit = 40;  // samples per bit in the cases below
constexpr double kFrame = kBitsPerFrame * kBit;

struct Event {
  bool good = true;
  double error = 0;  // for a good frame: its start against the prediction
};

struct TimerCase {
  std::string name;
  std::vector<Event> events;
  double bit_length = kBit;
  bool narrow = false;  // the search is narrow, not wide
  int bad_run = 0;
};

TEST(FrameTimer, FollowsTheFramesAsTheyAreFound) {
  const std::vector<TimerCase> cases = {
      {"JustStarted", {}, kBit, false},
      {"SettlesAfterThreeGoodFrames", {{}, {}}, kBit, true},
      {"ALateFrameLengthensTheBits", {{true, 2.4}}, kBit + kBitLengthGain * 2.4 / kBitsPerFrame},
      {"AnEarlyFrameShortensThem", {{true, -2.4}}, kBit - kBitLengthGain * 2.4 / kBitsPerFrame},
      {"NeverBeyondTheLimitAroundTheLeadIns", {{true, 200}}, kBit * (1 + kMaxBitLengthChange)},
      {"ABadFrameWidensTheSearch", {{}, {}, {false}}, kBit, false, 1},
      {"AGoodFrameAfterABadOneKeepsTheBitLength", {{false}, {true, 6}}, kBit},
      {"BadRunsCount", {{false}, {false}, {false}}, kBit, false, 3},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTimer timer;
    timer.Start(1000, kBit);
    double expected_next = 1000 + kFrame;
    for (const Event& event : c.events) {
      if (event.good) {
        const double start = timer.next_start() + event.error;
        timer.Found(start);
        expected_next = start + kBitsPerFrame * timer.bit_length();
      } else {
        expected_next = timer.next_start() + kBitsPerFrame * timer.bit_length();
        timer.Missed();
      }
    }
    EXPECT_DOUBLE_EQ(timer.bit_length(), c.bit_length);
    EXPECT_DOUBLE_EQ(timer.search(), (c.narrow ? kNarrowSearch : kWideSearch) * c.bit_length);
    EXPECT_DOUBLE_EQ(timer.next_start(), expected_next);
    EXPECT_EQ(timer.bad_run(), c.bad_run);
    EXPECT_EQ(timer.good_frames(),
              1 + static_cast<int>(std::count_if(c.events.begin(), c.events.end(),
                                                 [](const Event& e) { return e.good; })));
  }
}

TEST(FrameTimer, AfterABreakTheFramesAfterItAreTheGrid) {
  FrameTimer timer;
  timer.Start(1000, kBit);
  timer.Missed();
  timer.Missed();
  // The block goes on five frames later, two of the break's steps read, three more lost.
  const double resumed = 1000 + 6 * kFrame + 7;
  timer.ResumeAt(resumed, 5);
  EXPECT_DOUBLE_EQ(timer.next_start(), resumed);
  EXPECT_EQ(timer.bad_run(), 5);
  // A second break right away is measured from the break's last step, one frame before.
  EXPECT_DOUBLE_EQ(timer.last_good_start(), resumed - kFrame);
}

TEST(FrameTimer, ASettledTimerMovesOnlyHalfWayToWhereAFrameSeemsToStart) {
  const std::vector<std::uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  testing::StageSignal stage = testing::MakeStageSignal(bytes);
  const double bit = stage.bit_length;
  for (int settled = 0; settled < 2; ++settled) {
    SCOPED_TRACE(settled ? "settled" : "settling");
    FrameTimer timer;
    timer.Start(stage.FrameStart(0), bit);
    for (std::size_t k = 1; k < (settled ? 3u : 1u); ++k) timer.Found(stage.FrameStart(k));
    const std::size_t next = settled ? 3 : 1;
    // The prediction is 3 samples early: the frame is found where it is, or half-way there.
    timer.MoveNext(stage.FrameStart(next) - 3);
    const FrameReading frame =
        timer.ReadNext(stage.signal.Load(timer.needs_from(), timer.needs_to(), bit));
    EXPECT_NEAR(frame.start, stage.FrameStart(next) - (settled ? 1.5 : 0), 0.5);
    EXPECT_EQ(frame.code, bytes[next]);
  }
}

}  // namespace
}  // namespace taperix::robust_decoder
