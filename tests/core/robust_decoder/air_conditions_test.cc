// Recordings made through the air (tests/support/air_recordings.h): under every condition no
// wrong byte is called ok; where the direct sound dominates and the codec keeps the tones, both
// programs are read byte for byte, each as one program.
#include <gtest/gtest.h>

#include <string>

#include "robust_decoder/tape_scanner.h"
#include "tests/support/air_recordings.h"
#include "tests/support/temp_dir.h"

namespace taperix::robust_decoder {
namespace {

// The conditions whose every byte must be read right: the rest (a room whose reverberation is
// as strong as the direct sound, a 16 kbit/s Opus file, heavy hiss) must only never call a
// wrong byte ok.
bool ReadWhole(const std::string& name) {
  for (const char* whole :
       {"small speaker", "capture:", "MP3 32", "mu-law", "room 0.3 s, direct 6"}) {
    if (name.starts_with(whole)) return true;
  }
  return false;
}

TEST(AirConditions, NoWrongByteIsOkAndClearRecordingsAreReadWhole) {
  const testing::TempDir scratch;
  for (const testing::AirCondition& condition : testing::AirConditions()) {
    SCOPED_TRACE(condition.name);
    testing::AirScore score;
    for (std::uint32_t seed : {5u, 6u}) {
      const auto recording = testing::MakeAirRecording(condition, seed, scratch.path(), 60);
      score.Add(testing::ScoreAirScan(recording, ScanSamples(recording.samples, recording.rate)));
    }
    EXPECT_EQ(score.wrong_ok, 0);
    for (const std::string& problem : score.problems) {
      if (problem.find("ok") != std::string::npos) ADD_FAILURE() << problem;
    }
    if (ReadWhole(condition.name)) {
      EXPECT_EQ(score.programs_lost, 0);
      EXPECT_EQ(score.programs_split, 0);
      EXPECT_EQ(score.right, score.bytes);
      EXPECT_GE(score.ok + score.repaired, score.bytes - 2);
    }
  }
}

}  // namespace
}  // namespace taperix::robust_decoder
