// The repairs of a block's start on their own: the first frame placed again by the second or by
// a wider search, frames of the lead-in at the start dropped, and frames hidden before the first
// found again.
#include "robust_decoder/block_repair.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "robust_decoder/block_frames.h"
#include "tests/core/robust_decoder/stage_signal.h"

namespace taperix::robust_decoder {
namespace {

using testing::MakeStageSignal;
using testing::StageSignal;

// All nine codes differ, so a frame found one place too early or too late shows up as a wrong
// code.
const std::vector<std::uint8_t> kBytes = {0x00, 0x01, 0x5A, 0xC3, 0x10, 0x20, 0x30, 0x47, 0x99};

TEST(CheckFirstFrame, WhatTheSecondFrameSaysAboutTheFirst) {
  struct Case {
    FrameVerdict second;
    bool retimed;
    FirstFrameCheck check;
  };
  // Only a failed second frame makes the answer depend on retimed: the first frame is timed again
  // once, and if the second still fails after that, the first stands. A lost second frame means no
  // block and a good one means a reread, whether or not the first was retimed.
  const std::vector<Case> cases = {
      {FrameVerdict::kLost, false, FirstFrameCheck::kNoBlock},
      {FrameVerdict::kLost, true, FirstFrameCheck::kNoBlock},
      {FrameVerdict::kFailed, false, FirstFrameCheck::kRetime},
      {FrameVerdict::kFailed, true, FirstFrameCheck::kStands},
      {FrameVerdict::kGood, false, FirstFrameCheck::kReread},
      {FrameVerdict::kGood, true, FirstFrameCheck::kReread},
  };
  for (const Case& c : cases) {
    // Doubling the verdict leaves room for the flag, so each case gets a number of its own in the
    // trace.
    SCOPED_TRACE(static_cast<int>(c.second) * 2 + c.retimed);
    EXPECT_EQ(CheckFirstFrame(c.second, c.retimed), c.check);
  }
}

TEST(RereadFirstFrame, MovesTheFirstFrameToWhereTheSecondPutsIt) {
  StageSignal stage = MakeStageSignal(kBytes, 0.1);
  const double bit = stage.bit_length;
  struct Case {
    std::string name;
    double off;  // bits between the first frame's start as found and as recorded
    bool moved;
  };
  // An empty result means that the first frame is close enough to stay where it was found. A
  // twentieth of a bit still counts as close, while three tenths in either direction does not.
  const std::vector<Case> cases = {
      {"HalfABitLate", 0.5, true},
      {"ThreeTenthsEarly", -0.3, true},
      {"AFewSamplesLate", 0.05, false},
      {"Exact", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto first =
        RereadFirstFrame(stage.signal, stage.FrameStart(0) + c.off * bit, stage.FrameStart(1), bit);
    ASSERT_EQ(first.has_value(), c.moved);
    if (!first) continue;
    // The second frame's start is given exactly here, so the first must land within one sample, a
    // fixed limit that does not grow with the bit length.
    EXPECT_NEAR(first->start, stage.FrameStart(0), 1.0);
    EXPECT_EQ(first->code, kBytes[0]);
  }
}

TEST(RetimeFirstFrame, FindsTheFirstFrameAgainWithinHalfABit) {
  StageSignal stage = MakeStageSignal(kBytes, 0.1);
  const double bit = stage.bit_length;
  // Unlike the reread, this search gets no second frame to lean on, only a start that is off by
  // nearly half a bit to either side. The code is checked along with the place, and the place is
  // allowed a tenth of a bit.
  for (double off : {-0.45, 0.4}) {
    SCOPED_TRACE("off by " + std::to_string(off));
    const auto first = RetimeFirstFrame(stage.signal, stage.FrameStart(0) + off * bit, bit);
    ASSERT_TRUE(first.has_value());
    EXPECT_NEAR(first->start, stage.FrameStart(0), 0.1 * bit);
    EXPECT_EQ(first->code, kBytes[0]);
  }
}

TEST(FindMissedFrames, FindsTheFramesBeforeTheFirstBackToTheLeadIn) {
  StageSignal stage = MakeStageSignal(kBytes, 0.2);
  const double bit = stage.bit_length;
  const auto lead_in_first = static_cast<double>(stage.recorded.lead_in_first);
  // Taking the block to start at frame n hides exactly the n frames before it. With n = 0 nothing
  // is hidden, so the list must be empty and first_start must stay at the start passed in.
  for (std::size_t first = 0; first <= 3; ++first) {
    SCOPED_TRACE("block taken to start at frame " + std::to_string(first));
    const MissedFrames missed =
        FindMissedFrames(stage.signal, stage.FrameStart(first), lead_in_first, bit, 1.0);
    ASSERT_EQ(missed.frames.size(), first);
    for (std::size_t k = 0; k < first; ++k) {
      EXPECT_EQ(missed.frames[k].code, kBytes[k]);
      EXPECT_NEAR(static_cast<double>(missed.frames[k].first_sample), stage.FrameStart(k),
                  0.1 * bit);
    }
    EXPECT_NEAR(missed.first_start, stage.FrameStart(0), 0.1 * bit);
    // back() on an empty list is undefined, so the end is checked only when something was found.
    // The last recovered frame must stop one sample before the known first frame, so that the two
    // do not overlap.
    if (first > 0) {
      EXPECT_EQ(missed.frames.back().last_sample,
                static_cast<std::int64_t>(stage.FrameStart(first)) - 1);
    }
  }
}

TEST(FindMissedFrames, LooksNoFurtherThanThreeFramesOrBeforeTheLeadIn) {
  StageSignal stage = MakeStageSignal(kBytes, 0);
  const double bit = stage.bit_length;
  // Five frames, 0 to 4, lie before frame 5, more than the search may bring back, so it is the cap
  // that ends it and not the lead-in.
  const MissedFrames all =
      FindMissedFrames(stage.signal, stage.FrameStart(5),
                       static_cast<double>(stage.recorded.lead_in_first), bit, 1.0);
  EXPECT_EQ(all.frames.size(), static_cast<std::size_t>(kMaxFramesMissed));
  // A lead-in that (as far as the search knows) began just before frame 1.
  const MissedFrames none =
      FindMissedFrames(stage.signal, stage.FrameStart(2), stage.FrameStart(1) - 2 * bit, bit, 1.0);
  // Frame 1 starts two bits after the given lead-in and is found. Frame 0 starts before that limit
  // and must be left out, although the signal holds it.
  EXPECT_EQ(none.frames.size(), 1u);
}

// A frame whose parity bit makes the count of ones even, or odd.
BlockFrame Frame(std::uint8_t code, bool even, double start_margin = -0.8) {
  BlockFrame frame;
  frame.code = code;
  // The bit is 1 when the code's own count of ones is odd and an even total is wanted, or when it
  // is even and an odd total is wanted. 0x10 has a single one, so even gives 1 and a total of two;
  // 0xFF has eight, so even gives 0 and odd gives 1, a total of nine.
  frame.parity_bit = (std::popcount(code) % 2 == 1) == even;
  frame.framing_ok = true;
  frame.start_margin = start_margin;
  return frame;
}

TEST(DropLeadInFrames, DropsFramesOfOnesThatTheRestOfTheBlockShowsAreTheLeadIn) {
  struct Case {
    std::string name;
    std::vector<BlockFrame> front;
    bool rest_even;
    std::size_t dropped;
  };
  BlockFrame ones_parity_one = Frame(0xFF, false);  // eight ones and a parity bit 1
  // A margin nearer to zero is a less clear start bit: -0.1 here against the helper's default of
  // -0.8.
  BlockFrame ones_weak_start = Frame(0xFF, false, -0.1);
  BlockFrame ones_parity_zero = Frame(0xFF, true);
  BlockFrame ones_broken = ones_parity_one;
  ones_broken.framing_ok = false;
  // Nine ones are an odd count. In an even block that contradicts the rest, so the frames go
  // despite a clear start bit; in an odd block it agrees, and only a weak start bit gives them
  // away. A parity bit of 0 or broken framing rules a frame out, and the dropping stops at the
  // first frame that stays, so ones behind 0x12 are kept.
  const std::vector<Case> cases = {
      {"InAnEvenBlock", {ones_parity_one}, true, 1},
      {"TwoInAnEvenBlock", {ones_parity_one, ones_parity_one}, true, 2},
      {"InAnOddBlockWithAClearStartBit", {ones_parity_one}, false, 0},
      {"InAnOddBlockWithAWeakStartBit", {ones_weak_start}, false, 1},
      {"ParityBitZero", {ones_parity_zero}, true, 0},
      {"BrokenFrame", {ones_broken}, true, 0},
      {"NotAtTheStart", {Frame(0x12, true), ones_parity_one}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BlockFrame> frames = c.front;
    // These six frames are the rest of the block, whose common parity the frames in front are
    // judged against.
    for (std::uint8_t code : {0x10, 0x23, 0x35, 0x47, 0x59, 0x6B}) {
      frames.push_back(Frame(code, c.rest_even));
    }
    const std::size_t before = frames.size();
    EXPECT_EQ(DropLeadInFrames(frames), c.dropped > 0);
    EXPECT_EQ(before - frames.size(), c.dropped);
  }
  // The same frame is dropped in front of an even block, but alone it has nothing to be judged
  // against and must stay.
  std::vector<BlockFrame> alone = {ones_parity_one};
  EXPECT_FALSE(DropLeadInFrames(alone));
}

TEST(SettleBlockStart, PutsTheHiddenFramesInFrontOrDropsTheLeadIns) {
  StageSignal stage = MakeStageSignal(kBytes, 0.2);
  const double bit = stage.bit_length;
  const auto lead_in_first = static_cast<double>(stage.recorded.lead_in_first);
  // The block taken to start at frame 2: frames 0 and 1 come back in front of it.
  std::vector<BlockFrame> frames;
  for (std::size_t k = 2; k < kBytes.size(); ++k) {
    // A frame is twelve bits long, so the window leaves two bits of room on either side of it.
    const ToneCorrelator& tones =
        stage.signal.Load(stage.FrameStart(k) - 2 * bit, stage.FrameStart(k) + 14 * bit, bit);
    frames.push_back(ToBlockFrame(ReadFrame(tones, stage.FrameStart(k), bit), stage.signal));
  }
  const double first_start =
      SettleBlockStart(frames, stage.signal, stage.FrameStart(2), lead_in_first, bit, 1.0);
  EXPECT_NEAR(first_start, stage.FrameStart(0), 0.1 * bit);
  // Seven frames were read above, 2 to 8; the two hidden ones make nine. The loop below then
  // checks that they were put in front and in order.
  ASSERT_EQ(frames.size(), kBytes.size());
  for (std::size_t k = 0; k < kBytes.size(); ++k) EXPECT_EQ(frames[k].code, kBytes[k]) << k;

  // A frame of the lead-in at the start of an even block goes, and nothing is looked for before.
  std::vector<BlockFrame> with_lead_in = {Frame(0xFF, false)};
  for (std::uint8_t code : {0x10, 0x23, 0x35, 0x47, 0x59, 0x6B}) {
    with_lead_in.push_back(Frame(code, true));
  }
  // The helper sets no positions, and the start returned below is taken from them. The frames
  // start at 5000, 5120 and so on, so dropping the first makes 5120 the new start.
  for (std::size_t k = 0; k < with_lead_in.size(); ++k) {
    with_lead_in[k].first_sample = 5000 + 120 * static_cast<std::int64_t>(k);
  }
  EXPECT_EQ(SettleBlockStart(with_lead_in, stage.signal, 5000, lead_in_first, bit, 1.0), 5120);
  // Seven less the dropped one. A search for hidden frames after the drop could have made the list
  // longer again.
  EXPECT_EQ(with_lead_in.size(), 6u);
}

}  // namespace
}  // namespace taperix::robust_decoder
