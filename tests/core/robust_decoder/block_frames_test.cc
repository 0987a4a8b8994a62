// The frames of a block as the scan takes them, on frames made by hand: where each ends, what a
// lost or faint frame is, which frame carries a break, and the frames kept apart once it ends.
#include "robust_decoder/block_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace taperix::robust_decoder {
namespace {

// A good frame over [first, last].
BlockFrame Frame(std::int64_t first, std::int64_t last) {
  BlockFrame frame;
  frame.code = 0x12;
  frame.framing_ok = true;
  frame.confidence = 0.8;
  frame.first_sample = first;
  frame.last_sample = last;
  return frame;
}

// A good frame added with ends_previous set puts the end of the frame before right before its own
// start, whichever way that moves it. In the other cases the earlier end can be cut back but is
// not stretched.
TEST(BlockFrames, WhereTheFrameBeforeEnds) {
  struct Case {
    std::string name;
    std::int64_t previous_last;  // the frame before is [0, previous_last]
    std::int64_t next_first;     // the frame added starts here
    bool good;
    bool ends_previous;
    std::int64_t expected_last;  // of the frame before, afterwards
  };
  // All added frames start at 120, so 119 is the last sample free for the frame before. With an
  // end of 130 each kind of frame cuts it to 119. With an end of 100 only a good frame that ends
  // the previous one moves it, up to 119; otherwise the gap from 101 to 119 stays.
  const std::vector<Case> cases = {
      {"GoodAfterGoodEndsIt", 130, 120, true, true, 119},
      {"GoodAfterGoodEvenAfterAGap", 100, 120, true, true, 119},
      {"GoodAfterFailedOverlapping", 130, 120, true, false, 119},
      {"GoodAfterFailedWithAGap", 100, 120, true, false, 100},
      {"FailedOverlapping", 130, 120, false, false, 119},
      {"FailedWithAGap", 100, 120, false, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockFrames frames;
    frames.Start(Frame(0, c.previous_last));
    if (c.good) {
      frames.AddGood(Frame(c.next_first, c.next_first + 119), c.ends_previous, false);
    } else {
      frames.AddFailed(Frame(c.next_first, c.next_first + 119), false);
    }
    // An ASSERT, because the lines below index both frames.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames.list()[0].last_sample, c.expected_last);
    EXPECT_EQ(frames.list()[1].first_sample, c.next_first);
  }
}

TEST(BlockFrames, ALostFrameIsNoByteAndAFaintBitMakesAGuess) {
  BlockFrames frames;
  frames.Start(Frame(0, 119));
  // The helper makes a frame with good framing, so the checks on list[1] also show that adding it
  // as lost clears framing_ok.
  frames.AddFailed(Frame(120, 239), true);
  BlockFrame failed = Frame(240, 359);
  // Cleared by hand to stand for a frame that was read but failed. With the flag false it must not
  // be marked as lost.
  failed.framing_ok = false;
  frames.AddFailed(failed, false);
  frames.AddGood(Frame(360, 479), true, true);
  frames.AddGood(Frame(480, 599), true, false);
  const std::vector<BlockFrame>& list = frames.list();
  ASSERT_EQ(list.size(), 5u);
  EXPECT_TRUE(list[1].lost);
  EXPECT_FALSE(list[1].framing_ok);
  EXPECT_FALSE(list[2].lost);
  EXPECT_FALSE(list[2].framing_ok);
  EXPECT_TRUE(list[3].framing_ok);
  // A guess keeps its good framing and is told apart by a confidence of exactly 0. The next frame,
  // added without the flag, keeps the helper's 0.8 unchanged.
  EXPECT_EQ(list[3].confidence, 0);
  EXPECT_EQ(list[4].confidence, 0.8);
}

TEST(BlockFrames, TheFirstFrameAfterABreakCarriesIt) {
  BlockFrames frames;
  frames.Start(Frame(0, 119));
  // The mark waits in the list for the next frame added. Three steps of 120 samples fill the space
  // from 120 to 479, which is why that frame starts at 480.
  frames.MarkBreak(3, false);
  frames.AddGood(Frame(480, 599), false, false);
  frames.AddGood(Frame(600, 719), true, false);
  const std::vector<BlockFrame>& list = frames.list();
  // -1 stands for no break before the frame. The mark is used up by one frame, so the frame at 600
  // has -1 again.
  EXPECT_EQ(list[0].break_steps, -1);
  EXPECT_EQ(list[1].break_steps, 3);
  EXPECT_FALSE(list[1].break_count_known);
  EXPECT_EQ(list[2].break_steps, -1);
  // A new block starts without the mark.
  frames.MarkBreak(2, true);
  // The mark set just before has not reached a frame yet. Start has to clear it, or the frame at
  // 1120 would carry a break from the block before.
  frames.Start(Frame(1000, 1119));
  frames.AddGood(Frame(1120, 1239), true, false);
  EXPECT_EQ(frames.list()[1].break_steps, -1);
}

TEST(KeepFramesApart, EachFrameKeepsASampleInOrder) {
  using Span = std::pair<std::int64_t, std::int64_t>;
  struct Case {
    std::string name;
    std::vector<Span> frames;
    std::vector<Span> expected;
  };
  // The expected spans follow from going front to back: a start moves to one past the previous end
  // if it lies before that, and an end is raised to its own start if it falls short. For {0, 250}
  // and {100, 199} the second start becomes 251, and the end 199 becomes 251 too, leaving one
  // sample.
  const std::vector<Case> cases = {
      {"InOrderAlready", {{0, 99}, {100, 199}}, {{0, 99}, {100, 199}}},
      {"EndBeforeItsStart", {{0, 99}, {100, 90}, {200, 299}}, {{0, 99}, {100, 100}, {200, 299}}},
      {"CrossingItsNeighbour", {{0, 150}, {100, 199}}, {{0, 150}, {151, 199}}},
      {"SwallowedByItsNeighbour", {{0, 250}, {100, 199}}, {{0, 250}, {251, 251}}},
      {"AGapStays", {{0, 50}, {100, 199}}, {{0, 50}, {100, 199}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BlockFrame> frames;
    for (const auto& [first, last] : c.frames) frames.push_back(Frame(first, last));
    KeepFramesApart(frames);
    std::vector<Span> got;
    for (const BlockFrame& f : frames) got.emplace_back(f.first_sample, f.last_sample);
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace taperix::robust_decoder
