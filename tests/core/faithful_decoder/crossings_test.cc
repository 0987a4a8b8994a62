/*
 * Checks how CountCrossings walks a window of samples counting mid-level crossings, and where it
 * stops. Each table row becomes one parameterized test that puts its samples behind the header
 * bytes, runs one count and compares the whole returned window. A last test watches the reader
 * itself, because a returned window cannot show whether samples were touched.
 */
#include "faithful_decoder/crossings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/memory_reader.h"

namespace taperix::faithful_decoder {
namespace {

using testing::HeaderFor;
using testing::MemoryReader;
using testing::WithHeaderBytes;

// Samples start behind a few header bytes of 0, which would count as crossings if a routine
// read them by mistake instead of adding data_start.
constexpr std::uint32_t kDataStart = 4;

struct CountCase {
  std::string name;
  std::vector<std::uint8_t> samples;
  // Sample indexes count from the start of the data, not of the file, and last is inclusive: a
  // count that runs out over 100 to 115 reports 116.
  std::int32_t first, last, target, cycles;
  std::int32_t want_last, want_cycles;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountCrossingsTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountCrossingsTest, StopsWhereExpected) {
  const CountCase& c = GetParam();
  MemoryReader reader(WithHeaderBytes(kDataStart, c.samples));
  const CountWindow in{c.first, c.last, c.target, c.cycles};
  const CountWindow out = CountCrossings(
      in, reader, HeaderFor(kDataStart, static_cast<std::uint32_t>(c.samples.size())));
  EXPECT_EQ(out, (CountWindow{c.first, c.want_last, c.target, c.want_cycles}));
}

std::vector<std::uint8_t> Filled(std::size_t n, std::uint8_t value) {
  return std::vector<std::uint8_t>(n, value);
}

// A count begins as if the signal were above mid level, and only upward crossings add to cycles.
// With all samples at 128, index 0 crosses down, 1 up and 2 down, so target 3 stops at 2 and
// cycles goes from 7 to 8. Target 0 is never met, since the first crossing already makes the count
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountCrossingsTest,
    ::testing::Values(
        CountCase{"AllMidLevelCrossEverySample", Filled(16, 128), 0, 15, 3, 7, 2, 8},
        CountCase{"TooFewCrossingsEndOnePastTheWindow", Filled(120, 200), 100, 115, 3, 7, 116, 7},
        CountCase{"LastBeforeFirstReadsNothing", Filled(8, 128), 5, 4, 3, 7, 5, 7},
        CountCase{"MidLevelAboveIsDownward", {128, 200, 200}, 0, 2, 1, 0, 0, 0},
        CountCase{"JustAboveMidLevelIsNoCrossing", {129, 128, 200}, 0, 2, 1, 0, 1, 0},
        CountCase{"MidLevelBelowIsUpward", {100, 128, 200}, 0, 2, 2, 0, 1, 1},
        CountCase{"JustBelowMidLevelIsNoCrossing", {100, 127, 128}, 0, 2, 2, 0, 2, 1},
        CountCase{"OneCycleStopsOnTheSecondDownward", {200, 100, 200, 100, 200}, 0, 4, 3, 0, 3, 1},
        CountCase{"EveryCountStartsAbove", {200, 60, 60, 60, 200}, 2, 4, 1, 0, 2, 0},
        CountCase{"StopsOnlyOnEquality", {100, 200, 100, 200}, 0, 3, 0, 5, 4, 7},
        CountCase{"CyclesCarryOnFromTheInput", {100, 200, 100, 200, 100}, 0, 4, 9, 40, 5, 42}),
    [](const auto& info) { return info.param.name; });

TEST(CountCrossings, LastBeforeFirstReadsNoSample) {
  MemoryReader reader(WithHeaderBytes(kDataStart, Filled(8, 128)));
  CountCrossings({5, 4, 3, 0}, reader, HeaderFor(kDataStart, 8));
  EXPECT_EQ(reader.reads(), 0);
}

}  // namespace
}  // namespace taperix::faithful_decoder
