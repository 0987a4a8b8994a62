// A room that favours one tone: the bits are read by where their tone levels lie between those the
// block's start and stop bits show, and more bytes come out right, none wrongly ok; a block whose
// tones are balanced (hiss alone) is read exactly as by the stronger tone.
#include <gtest/gtest.h>

#include <string>

#include "robust_decoder/tape_scanner.h"
#include "tests/support/air_recordings.h"
#include "tests/support/temp_dir.h"

namespace taperix::robust_decoder {
namespace {

testing::AirCondition Condition(const std::string& name) {
  for (const testing::AirCondition& condition : testing::AirConditions()) {
    if (condition.name.starts_with(name)) return condition;
  }
  ADD_FAILURE() << "no condition " << name;
  return {};
}

testing::AirScore Score(const testing::AirCondition& condition, std::uint32_t seed,
                        bool balance_tones, const testing::TempDir& scratch) {
  const auto recording = testing::MakeAirRecording(condition, seed, scratch.path());
  ScanOptions options;
  options.balance_tones = balance_tones;
  return testing::ScoreAirScan(recording, ScanSamples(recording.samples, recording.rate, options));
}

// Recordings whose room favours the high tone by many decibels: read by the stronger tone, most
// bits of the low tone read as 1s.
TEST(ToneBalance, ReadsMoreBytesRightWhereTheRoomFavoursOneTone) {
  const testing::TempDir scratch;
  struct Case {
    const char* condition;
    std::uint32_t seed;
  };
  for (const Case& c :
       {Case{"room 0.3 s, direct 6", 103017u}, Case{"room 0.3 s, direct as strong", 101017u}}) {
    SCOPED_TRACE(c.condition);
    const testing::AirScore by_stronger_tone =
        Score(Condition(c.condition), c.seed, false, scratch);
    const testing::AirScore balanced = Score(Condition(c.condition), c.seed, true, scratch);
    EXPECT_EQ(balanced.wrong_ok, 0);
    EXPECT_GE(balanced.right, by_stronger_tone.right + balanced.bytes / 5)
        << balanced.right << " against " << by_stronger_tone.right << " of " << balanced.bytes;
  }
}

// Here no bit reads as the low tone at all: the start bit is never found the usual way, and both
// programs were lost.
TEST(ToneBalance, FindsTheProgramsWhereNoBitReadsAsTheLowTone) {
  const testing::TempDir scratch;
  const testing::AirCondition room = Condition("room 0.3 s, direct as strong");
  const testing::AirScore by_stronger_tone = Score(room, 104017u, false, scratch);
  const testing::AirScore balanced = Score(room, 104017u, true, scratch);
  EXPECT_EQ(by_stronger_tone.programs_lost, 2);
  EXPECT_EQ(balanced.programs_lost, 0);
  EXPECT_EQ(balanced.programs_split, 0);
  EXPECT_GE(balanced.right, balanced.bytes / 2);
  EXPECT_EQ(balanced.wrong_ok, 0);
}

// Read by the stronger tone, these programs' frames fail in runs until their timing is lost and
// each is reported in pieces; turned to a projection once their tones show out of balance, each is
// one program.
TEST(ToneBalance, KeepsAProgramInOnePieceThroughTheRoom) {
  const testing::TempDir scratch;
  struct Case {
    const char* condition;
    std::uint32_t seed;
  };
  for (const Case& c : {Case{"room 0.3 s, direct as strong", 106017u}, Case{"laptop:", 2017u}}) {
    SCOPED_TRACE(c.condition);
    const testing::AirScore by_stronger_tone =
        Score(Condition(c.condition), c.seed, false, scratch);
    const testing::AirScore balanced = Score(Condition(c.condition), c.seed, true, scratch);
    EXPECT_GT(by_stronger_tone.programs_split, 0);
    EXPECT_EQ(balanced.programs_split, 0);
    EXPECT_EQ(balanced.programs_lost, 0);
    EXPECT_EQ(balanced.wrong_ok, 0);
  }
}

// A block out of balance came through a room, and its echoes are taken out (echo_equalizer.h):
// with the tones' balance alone three bytes in five come out right here, with the echoes taken
// out three in four or more.
TEST(ToneBalance, TakesTheEchoesOutOfABlockThatCameThroughARoom) {
  const testing::TempDir scratch;
  const testing::AirCondition room = Condition("room 0.3 s, direct as strong");
  testing::AirScore balanced;
  for (std::uint32_t seed = 17; seed < 4017; seed += 1000) {
    balanced.Add(Score(room, seed, true, scratch));
  }
  EXPECT_GE(4 * balanced.right, 3 * balanced.bytes) << balanced.right << " of " << balanced.bytes;
  EXPECT_EQ(balanced.wrong_ok, 0);
}

TEST(ToneBalance, LeavesABalancedBlockAsItWasRead) {
  const testing::TempDir scratch;
  for (const char* name : {"white noise, Eb/N0 7 dB", "white noise, Eb/N0 9 dB"}) {
    SCOPED_TRACE(name);
    const testing::AirCondition hiss = Condition(name);
    for (std::uint32_t seed = 100017; seed < 108017; seed += 1000) {
      const auto recording = testing::MakeAirRecording(hiss, seed, scratch.path());
      ScanOptions off;
      off.balance_tones = false;
      const auto by_stronger_tone = ScanSamples(recording.samples, recording.rate, off);
      const auto balanced = ScanSamples(recording.samples, recording.rate);
      ASSERT_FALSE(balanced.empty());
      ASSERT_EQ(balanced.size(), by_stronger_tone.size());
      for (std::size_t p = 0; p < balanced.size(); ++p) {
        EXPECT_EQ(balanced[p].bytes, by_stronger_tone[p].bytes) << "seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace taperix::robust_decoder
