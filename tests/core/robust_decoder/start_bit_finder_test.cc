// The search for a block's first frame after its lead-in, on its own: LeadInFollower hears the
// tone while it goes on, BestStartEdge parts the lead-in from the start bit, and StartBitFinder
// gives the first frame, or no start where none follows.
#include "robust_decoder/start_bit_finder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "robust_decoder/lead_in_follower.h"
#include "tests/core/robust_decoder/stage_signal.h"

namespace taperix::robust_decoder {
namespace {

using testing::MakeStageSignal;
using testing::StageSignal;

// Runs the search from the lead-in the synthesizer recorded to its first outcome that is not
// kSearching.
LeadInFound LeadInOf(const StageSignal& stage) {
  LeadInFound lead_in;
  lead_in.first = stage.recorded.lead_in_first;
  // Half a second in, 5512 samples after rounding down, which still lies inside the 0.8 s lead-ins
  // used with it here.
  lead_in.confirmed = lead_in.first + static_cast<std::int64_t>(0.5 * testing::kStageRate);
  // Undoes the division in MakeStageSignal, so this is the high tone as played: its nominal
  // frequency times the speed.
  lead_in.frequency = 8 * testing::kStageRate / stage.bit_length;
  return lead_in;
}

// Calls Search again while it reports kSearching. The count bounds the loop, so a search that
// makes no progress fails the test instead of hanging it.
StartBitSearch SearchOn(StartBitFinder& finder, WorkingSignal& signal) {
  for (int i = 0; i < 10000; ++i) {
    const StartBitSearch search = finder.Search(signal);
    if (search.outcome != StartBitSearch::Outcome::kSearching) return search;
  }
  ADD_FAILURE() << "the search never ends";
  return {};
}

StartBitSearch SearchFromLeadIn(StageSignal& stage) {
  StartBitFinder finder;
  finder.Begin(stage.signal, LeadInOf(stage));
  return SearchOn(finder, stage.signal);
}

struct FirstFrameCase {
  std::string name;
  std::vector<std::uint8_t> leading;  // the first bytes of the block
  double noise = 0;
  double speed = 1;
};

TEST(StartBitFinder, FindsTheFirstFrameWhereItWasRecorded) {
  const std::vector<FirstFrameCase> cases = {
      {"OnesAfterTheStartBit", {0xFF, 0x12, 0x34}}, {"ZerosAfterTheStartBit", {0x00, 0x01, 0x34}},
      {"Alternating", {0x55, 0xAA, 0x34}},          {"ZerosInHiss", {0x00, 0x00, 0x7E}, 0.4},
      {"Slow", {0x10, 0x20, 0x30}, 0, 0.85},        {"Fast", {0x10, 0x20, 0x30}, 0, 1.15},
  };
  for (const FirstFrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = c.leading;
    bytes.insert(bytes.end(), {0x47, 0x11, 0x22, 0x33, 0x44});
    StageSignal stage = MakeStageSignal(bytes, c.noise, 0.8, c.speed);
    const StartBitSearch search = SearchFromLeadIn(stage);
    ASSERT_EQ(search.outcome, StartBitSearch::Outcome::kFound);
    // The start may be off by a quarter of a bit either way, measured at the case's own speed.
    EXPECT_NEAR(search.frame.start, stage.FrameStart(0), 0.25 * stage.bit_length);
    EXPECT_EQ(search.frame.code, c.leading[0]);
    EXPECT_TRUE(search.frame.framing_ok);
  }
}

TEST(StartBitFinder, NoStartWhereTheLeadInRunsToTheEndOfTheRecording) {
  StageSignal stage = MakeStageSignal({}, 0, 0.8);
  // A new signal, because the stage's own already holds the whole recording and is flushed.
  // Cutting 200 samples before the lead-in's end leaves no start bit to find.
  WorkingSignal signal(testing::kStageRate);
  signal.Append(std::span(stage.recorded.samples)
                    .first(static_cast<std::size_t>(stage.recorded.lead_in_last - 200)));
  signal.Flush();
  StartBitFinder finder;
  finder.Begin(signal, LeadInOf(stage));
  const StartBitSearch search = SearchOn(finder, signal);
  EXPECT_EQ(search.outcome, StartBitSearch::Outcome::kNoStart);
  // The samples end at lead_in_last - 200, so the search must have come to within 400 samples of
  // that end before giving up.
  EXPECT_GT(search.position, static_cast<double>(stage.recorded.lead_in_last) - 600);
}

TEST(StartBitFinder, WaitsForSamplesThatHaveNotComeYet) {
  const std::vector<std::uint8_t> bytes = {0x12, 0x34, 0x56};
  StageSignal stage = MakeStageSignal(bytes, 0, 0.8);
  const std::span<const float> samples = stage.recorded.samples;
  // Past where the lead-in is confirmed, but before its end.
  const auto half = static_cast<std::size_t>(stage.recorded.lead_in_last - 1500);
  WorkingSignal signal(testing::kStageRate);
  // Without a Flush the recording may still go on, so the finder must ask for more samples here
  // rather than report kNoStart.
  signal.Append(samples.first(half));
  StartBitFinder finder;
  finder.Begin(signal, LeadInOf(stage));
  EXPECT_EQ(SearchOn(finder, signal).outcome, StartBitSearch::Outcome::kNeedsSamples);
  // The same finder goes on without a second Begin, so it must keep its place across
  // kNeedsSamples.
  signal.Append(samples.subspan(half));
  signal.Flush();
  const StartBitSearch search = SearchOn(finder, signal);
  ASSERT_EQ(search.outcome, StartBitSearch::Outcome::kFound);
  EXPECT_NEAR(search.frame.start, stage.FrameStart(0), 0.25 * stage.bit_length);
  EXPECT_EQ(search.frame.code, 0x12);
}

TEST(BestStartEdge, PartsTheLeadInFromTheStartBit) {
  // After the start bit, zeros hold its low tone while ones return to the lead-in's high tone; the
  // edge must come out in the same place for both.
  for (std::uint8_t first : {0x00, 0x01, 0xFE, 0xFF}) {
    SCOPED_TRACE("first byte " + std::to_string(first));
    StageSignal stage = MakeStageSignal(std::vector<std::uint8_t>{first, 0x34}, 0, 0.6);
    const double start = stage.FrameStart(0);
    const double bit = stage.bit_length;
    const ToneCorrelator& tones = stage.signal.Load(start - 8 * bit, start + 4 * bit, bit);
    // The edge is looked for up to one bit to either side of the true start, well inside the range
    // loaded above.
    EXPECT_NEAR(BestStartEdge(tones, start - bit, start + bit, bit), start, 0.1 * bit);
  }
}

TEST(LeadInFollower, HearsTheToneUntilItHasBeenGoneForFourBits) {
  StageSignal stage = MakeStageSignal(std::vector<std::uint8_t>{0x00, 0x00}, 0, 0.6);
  const double bit = stage.bit_length;
  const double start = stage.FrameStart(0);
  // Leaves ten bits before the first position listened to and four past the last.
  const ToneCorrelator& tones = stage.signal.Load(start - 40 * bit, start + 24 * bit, bit);
  LeadInFollower follower;
  follower.Start(tones, start - 30 * bit, bit);
  // -1 stands for not gone yet; the loop stops at the first position where GoneAt holds.
  double gone_at = -1;
  for (double p = start - 30 * bit; p < start + 20 * bit && gone_at < 0; p += 1) {
    follower.Listen(tones, p, bit);
    if (follower.GoneAt(p, bit)) gone_at = p;
  }
  // The tone is heard while most of the bits before are the lead-in's, and gone four bits later.
  EXPECT_NEAR(follower.last_heard(), start + 1.5 * bit, 1.5 * bit);
  // Positions advance by one sample, so the first one at or past the limit can lie up to a sample
  // late.
  EXPECT_NEAR(gone_at, follower.last_heard() + kLeadInGoneBits * bit, 1.0);
}

}  // namespace
}  // namespace taperix::robust_decoder
