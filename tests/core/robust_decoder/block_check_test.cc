// The checks of a block on their own: when a frame has lost the signal, when the block is cut
// off, where its end marker is, what is left of it once it has ended, and whether that is a block.
#include "robust_decoder/block_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace taperix::robust_decoder {
namespace {

// Frame i covers samples 100 * i to 100 * i + 99 and passes its framing check. The tests that cut
// by sample number count on this spacing.
std::vector<BlockFrame> FramesOf(const std::vector<int>& codes) {
  std::vector<BlockFrame> frames;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    BlockFrame frame;
    frame.code = static_cast<std::uint8_t>(codes[i]);
    frame.framing_ok = true;
    frame.first_sample = 100 * static_cast<std::int64_t>(i);
    frame.last_sample = frame.first_sample + 99;
    frames.push_back(frame);
  }
  return frames;
}

// Frames 0..n-1 with code 1, and 255, 0 put at the given index of the 0.
std::vector<BlockFrame> WithEndMarkerAt(std::size_t n, std::size_t zero) {
  // The index of the 0 must be at least 1 and below n, or the writes fall outside the vector. The
  // filler code 1 can't be taken for either half of a marker.
  std::vector<int> codes(n, 1);
  codes[zero - 1] = 255;
  codes[zero] = 0;
  return FramesOf(codes);
}

// EndsWithEndMarker looks only at the last two frames, while FirstEndMarker searches the whole
// block. The step of the 0 decides: in AtStepNine the 255 is still at step 8 and the marker
// counts.
TEST(EndMarker, CountsOnlyFromStepNine) {
  struct Case {
    std::string name;
    std::size_t frames;
    std::size_t zero;  // index of the marker's 0: frame 16 is step 9
    bool ends;
    // What FirstEndMarker returns: the index of the marker's 0, or 0 for no marker. The two can't
    // be confused, since a 255 has to come before the 0.
    std::size_t first;
  };
  const std::vector<Case> cases = {
      {"AtStepNine", 17, 16, true, 16},
      {"AtStepEight", 16, 15, false, 0},
      {"Later", 40, 39, true, 39},
      {"NotAtTheEnd", 30, 20, false, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frames = WithEndMarkerAt(c.frames, c.zero);
    EXPECT_EQ(EndsWithEndMarker(frames), c.ends);
    EXPECT_EQ(FirstEndMarker(frames), c.first);
  }
  // Of two markers, the first from step 9 on; one before step 9 does not count.
  std::vector<BlockFrame> frames = WithEndMarkerAt(40, 25);
  // This pair has its 0 at index 11, which is step 4 and too early. The pair ending at 33 is late
  // enough but comes after the one at 25.
  frames[10].code = 255;
  frames[11].code = 0;
  frames[32].code = 255;
  frames[33].code = 0;
  EXPECT_EQ(FirstEndMarker(frames), 25u);
  EXPECT_EQ(FirstEndMarker(FramesOf({255, 0})), 0u);
}

// The codes 255 and 0 stay in place and only the flag changes, so a search that compared codes
// alone would still find the marker.
TEST(EndMarker, ALostFrameIsNeitherHalfOfOne) {
  for (const std::size_t lost : {std::size_t{24}, std::size_t{25}}) {
    SCOPED_TRACE(lost);
    std::vector<BlockFrame> frames = WithEndMarkerAt(26, 25);
    frames[lost].lost = true;
    EXPECT_FALSE(EndsWithEndMarker(frames));
    EXPECT_EQ(FirstEndMarker(frames), 0u);
  }
}

FrameReading Reading(double level, std::array<double, kBitsPerFrame> margins) {
  FrameReading frame;
  frame.level = level;
  frame.margins = margins;
  return frame;
}

// The first margin is the start bit. The sign of a margin gives the bit and its size how clearly
// it was read, so a frame whose start bit isn't clearly 0 and whose other bits are nearly all ones
// reads as the lead-in.
TEST(SignalCheck, AFrameIsLostWhenFaintOrWhenItReadsAsTheLeadIn) {
  constexpr std::array<double, kBitsPerFrame> kData = {-0.8, 0.8, -0.8, 0.8, -0.8, 0.8,
                                                       -0.8, 0.8, -0.8, 0.8, 0.8,  0.8};
  constexpr std::array<double, kBitsPerFrame> kOnes = {0.8, 0.8, 0.8, 0.8, 0.8, 0.8,
                                                       0.8, 0.8, 0.8, 0.8, 0.8, 0.8};
  // A weak start bit and one low bit: still the lead-in.
  constexpr std::array<double, kBitsPerFrame> kOnesWeakStart = {-0.05, 0.8, -0.5, 0.8, 0.8, 0.8,
                                                                0.8,   0.8, 0.8,  0.8, 0.8, 0.8};
  // A clear start bit with ones after it: a frame of 255.
  constexpr std::array<double, kBitsPerFrame> kByte255 = {-0.8, 0.8, 0.8, 0.8, 0.8, 0.8,
                                                          0.8,  0.8, 0.8, 0.8, 0.8, 0.8};
  struct Case {
    std::string name;
    FrameReading frame;
    bool lost;
  };
  const std::vector<Case> cases = {
      {"Data", Reading(1.0, kData), false},
      {"FaintData", Reading(0.1, kData), true},
      {"JustLoudEnough", Reading(kLostLevel + 0.01, kData), false},
      {"LeadInGoesOn", Reading(1.0, kOnes), true},
      {"LeadInWithAWeakStart", Reading(1.0, kOnesWeakStart), true},
      {"AByteOfOnes", Reading(1.0, kByte255), false},
  };
  // One check serves the whole table, and no frame is counted in between, so each answer has to
  // follow from the frame and the starting level.
  SignalCheck check(4);
  check.Start(1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check.Lost(c.frame), c.lost);
  }
}

// The signal is judged before the framing. All cases share the same data margins, so only the
// level and framing_ok tell them apart.
TEST(SignalCheck, JudgesAFrameGoodFailedOrLost) {
  constexpr std::array<double, kBitsPerFrame> kData = {-0.8, 0.8, -0.8, 0.8, -0.8, 0.8,
                                                       -0.8, 0.8, -0.8, 0.8, 0.8,  0.8};
  struct Case {
    std::string name;
    double level;
    bool framing_ok;
    FrameVerdict verdict;
  };
  const std::vector<Case> cases = {
      {"Good", 1.0, true, FrameVerdict::kGood},
      {"Failed", 1.0, false, FrameVerdict::kFailed},
      // Without the signal, a frame is lost whether its bits pass or not.
      {"LostThoughItPasses", 0.05, true, FrameVerdict::kLost},
      {"LostAndFailed", 0.05, false, FrameVerdict::kLost},
  };
  SignalCheck check(4);
  check.Start(1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameReading frame = Reading(c.level, kData);
    frame.framing_ok = c.framing_ok;
    EXPECT_EQ(check.Judge(frame), c.verdict);
  }
}

// Two rules cut a block off: four lost frames in a row, the number given to the constructor, or
// six bad frames, lost or failed, among the last eight. SixFailedInNine has six bad frames in all,
// but its last eight hold only five.
TEST(SignalCheck, CutOffAfterLostFramesOrFailedFramesInARow) {
  struct Case {
    std::string name;
    std::string frames;  // g good, l lost, f failed with the signal there
    bool cut_off;
  };
  const std::vector<Case> cases = {
      {"ThreeLost", "lll", false},
      {"FourLost", "llll", true},
      {"AGoodFrameBetween", "llglll", false},
      {"AFailedFrameBetween", "llfll", false},
      {"FiveFailed", "fffff", false},
      {"SixFailed", "ffffff", true},
      {"EightFailedSomeLost", "fflffllf", true},
      // Frames read off their places pass now and then by chance.
      {"SixFailedInEight", "fgfffgff", true},
      {"SixFailedInNine", "fgffgfgff", false},
      {"ThreeGoodInARowEndTheTrouble", "fffggggffff", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignalCheck check(4);
    check.Start(1.0);
    // The caller keeps the length of the current bad run, and a good frame sets it back to 0. It
    // isn't enough alone: SixFailedInEight ends with a run of two and is still cut off, because
    // the check remembers the frames before it.
    int bad_run = 0;
    for (char f : c.frames) {
      if (f == 'g') {
        check.CountGood(1.0);
        bad_run = 0;
      } else {
        check.CountBad(f == 'l', 0, 0);
        ++bad_run;
      }
    }
    EXPECT_EQ(check.CutOff(bad_run), c.cut_off);
  }
}

// No value means that the block goes on. The marker is tested before the length, so a block that
// reaches max_bytes with its marker has ended and isn't cut off.
TEST(EndAfterLastFrame, EndedAtTheMarkerCutOffAtTheLongestBlock) {
  struct Case {
    std::string name;
    std::vector<BlockFrame> frames;
    std::size_t max_bytes;
    std::optional<format::BlockEnd> end;
  };
  const std::vector<Case> cases = {
      {"GoesOn", FramesOf(std::vector<int>(20, 1)), 100, std::nullopt},
      {"AtTheMarker", WithEndMarkerAt(20, 19), 100, format::BlockEnd::kEnded},
      {"TooEarlyForTheMarker", WithEndMarkerAt(12, 11), 100, std::nullopt},
      {"AtTheLongest", FramesOf(std::vector<int>(20, 1)), 20, format::BlockEnd::kCutOff},
      {"TheMarkerAtTheLongest", WithEndMarkerAt(20, 19), 20, format::BlockEnd::kEnded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EndAfterLastFrame(c.frames, c.max_bytes), c.end);
  }
}

// The marker's 0 is kept, so one at index 25 leaves 26 frames. Without a marker the frames stay
// untouched and the result is false.
TEST(KeepToFirstEndMarker, CutsAfterTheFirstMarkerThatEndsTheBlock) {
  std::vector<BlockFrame> frames = WithEndMarkerAt(40, 25);
  frames[32].code = 255;
  frames[33].code = 0;
  EXPECT_TRUE(KeepToFirstEndMarker(frames));
  EXPECT_EQ(frames.size(), 26u);
  std::vector<BlockFrame> none = FramesOf(std::vector<int>(30, 1));
  EXPECT_FALSE(KeepToFirstEndMarker(none));
  EXPECT_EQ(none.size(), 30u);
}

// Only frames that start at or after the given sample count: 650 lies inside frame 6, so frames 7
// to 9 are the three. From sample 0 all ten would qualify, but the first is held back, which
// leaves nine.
TEST(TroubleFrames, TheFramesFromTheTroublesFirstButNeverTheBlocksFirst) {
  const std::vector<BlockFrame> frames = FramesOf(std::vector<int>(10, 1));  // 100 samples each
  struct Case {
    std::string name;
    std::int64_t trouble_first_sample;
    std::size_t frames;
  };
  const std::vector<Case> cases = {
      {"TheLastThree", 700, 3},  {"FromInsideAFrame", 650, 3}, {"TheLast", 900, 1},
      {"AfterTheLast", 1000, 0}, {"FromTheFirst", 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TroubleFrames(frames, c.trouble_first_sample), c.frames);
  }
}

// The bad run is dropped only from a block that was cut off. At the front, frames that start at or
// before lead_in_start go: both 100 and 150 remove frames 0 and 1, and -1 removes none. A bad run
// longer than the block, 20 against 10 frames, empties it.
TEST(TrimEndedBlock, DropsTheFailedTailAndWhatCameBeforeTheLeadIn) {
  struct Case {
    std::string name;
    bool cut_off;
    int bad_run;
    std::int64_t lead_in_start;
    std::size_t first_left;
    std::size_t left;
  };
  const std::vector<Case> cases = {
      {"Ended", false, 0, -1, 0, 10},
      {"EndedKeepsItsBadRun", false, 2, -1, 0, 10},
      {"CutOff", true, 3, -1, 0, 7},
      {"StartedBeforeTheLeadIn", false, 0, 150, 2, 8},
      {"StartedOnTheLeadInsFirstSample", false, 0, 100, 2, 8},
      {"AllGone", true, 20, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto frames = FramesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TrimEndedBlock(frames, c.cut_off, c.bad_run, c.lead_in_start);
    ASSERT_EQ(frames.size(), c.left);
    if (!frames.empty()) {
      // The codes run from 1, so the first code left is one more than the index of its frame.
      EXPECT_EQ(frames.front().code, c.first_left + 1);
    }
  }
}

// Two conditions must hold: at least eight good frames, and no more bad frames than good ones.
// Eight against eight is still a block, eight against nine isn't.
TEST(IsBlock, EnoughGoodFramesAndHalfOfThemAtLeast) {
  struct Case {
    int good;
    int bad;
    bool block;
  };
  const std::vector<Case> cases = {{8, 0, true},  {7, 0, false}, {8, 8, true},
                                   {8, 9, false}, {20, 3, true}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.good) + " good, " + std::to_string(c.bad) + " bad");
    // Frames made by default have framing_ok false, so those the loop doesn't reach are the bad
    // ones.
    std::vector<BlockFrame> frames(static_cast<std::size_t>(c.good + c.bad));
    for (int i = 0; i < c.good; ++i) frames[static_cast<std::size_t>(i)].framing_ok = true;
    EXPECT_EQ(IsBlock(frames, 8), c.block);
  }
}

}  // namespace
}  // namespace taperix::robust_decoder
