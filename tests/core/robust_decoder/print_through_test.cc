// PrintThroughCheck on its own: a faint block right after a loud one is a copy of it; a block
// loud enough, late enough, or the first of all is not.
#include "robust_decoder/print_through.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taperix::robust_decoder {
namespace {

constexpr double kRate = 1000;  // working-rate samples per second

TEST(PrintThroughCheck, AFaintBlockSoonAfterALoudOneIsACopy) {
  struct Case {
    std::string name;
    double level;    // of the block after one of level 1.0 that ended at 10 s
    double seconds;  // where it starts
    bool copy;
  };
  const std::vector<Case> cases = {
      {"FaintAndSoon", 0.1, 11.0, true},  {"JustBelowTheLevel", 0.29, 12.4, true},
      {"AtTheLevel", 0.3, 11.0, false},   {"LoudAndSoon", 0.8, 10.5, false},
      {"FaintButLate", 0.1, 12.5, false}, {"FaintLongAfter", 0.05, 60.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintThroughCheck check(kRate);
    check.Reported(1.0, 10 * kRate);
    EXPECT_EQ(check.IsCopy(c.level, c.seconds * kRate), c.copy);
  }
}

TEST(PrintThroughCheck, TheFirstBlockIsNoCopy) {
  const PrintThroughCheck check(kRate);
  EXPECT_FALSE(check.IsCopy(0.001, 0));
  EXPECT_FALSE(check.IsCopy(0.001, 100 * kRate));
}

TEST(PrintThroughCheck, BlocksAreMeasuredAgainstTheLastOneReported) {
  PrintThroughCheck check(kRate);
  check.Reported(1.0, 10 * kRate);
  // A quieter program reported later becomes the measure: a copy of it is fainter still.
  check.Reported(0.2, 40 * kRate);
  EXPECT_FALSE(check.IsCopy(0.1, 41 * kRate));
  EXPECT_TRUE(check.IsCopy(0.05, 41 * kRate));
  EXPECT_FALSE(check.IsCopy(0.05, 11 * kRate + 40 * kRate));
}

}  // namespace
}  // namespace taperix::robust_decoder
