#include "faithful_decoder/lead_in.h"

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

std::vector<std::uint8_t> Filled(std::size_t n, std::uint8_t value) {
  return std::vector<std::uint8_t>(n, value);
}

struct TriggerCase {
  std::string name;
  std::uint32_t data_start;
  std::vector<std::uint8_t> samples;
  std::uint32_t data_size;  // what the header claims
  std::int32_t level;
  std::int32_t want;
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class FindTriggerStartTest : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(FindTriggerStartTest, FindsTheFirstLoudSample) {
  const TriggerCase& c = GetParam();
  MemoryReader reader(WithHeaderBytes(c.data_start, c.samples));
  EXPECT_EQ(FindTriggerStart(reader, HeaderFor(c.data_start, c.data_size), c.level), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTriggerStartTest,
    ::testing::Values(
        TriggerCase{"ExactlyTheLevelBelow", 4, {128, 128, 98, 128, 128}, 5, 30, 6},
        TriggerCase{"ExactlyTheLevelAbove", 4, {128, 128, 158, 128, 128}, 5, 30, 6},
        TriggerCase{"OneShortOfTheLevelOnBothSides", 4, {128, 99, 157, 128, 128}, 5, 30, -1},
        TriggerCase{"FirstSample", 4, {98, 128}, 2, 30, 4},
        TriggerCase{"OnlyTheLastSampleIsNoTrigger", 4, {128, 128, 128, 98}, 4, 30, -1},
        TriggerCase{"ALowerLevelFindsAnEarlierSample", 4, {128, 140, 200, 128}, 4, 10, 5},
        TriggerCase{"NoDataWithHeaderBytesBefore", 44, {}, 0, 30, -1},
        // With data_start and data_size both 0 the last-sample bound wraps to the largest value, so
        // the empty search reports where it stopped.
        TriggerCase{"NoDataAtAll", 0, {}, 0, 30, 0},
        TriggerCase{"HeaderClaimsMoreThanTheFileHoldsHit", 4, {128, 128, 20}, 1000, 30, 6},
        TriggerCase{"HeaderClaimsMoreThanTheFileHoldsMiss", 4, {128, 128, 128}, 1000, 30, -1}),
    [](const auto& info) { return info.param.name; });

// A square tone: cycles of period samples, each high_part samples above the mid level first.
void AppendTone(std::vector<std::uint8_t>& samples, int period, int cycles, std::uint8_t high = 200,
                std::uint8_t low = 60) {
  const int high_part = period / 2;
  for (int c = 0; c < cycles; ++c) {
    for (int i = 0; i < period; ++i) samples.push_back(i < high_part ? high : low);
  }
}

LeadInResult Walk(const std::vector<std::uint8_t>& samples, std::int32_t cycles = 0,
                  std::uint32_t data_start = kDataStart, std::int32_t level = 30) {
  MemoryReader reader(WithHeaderBytes(data_start, samples));
  CountWindow window;
  window.cycles = cycles;
  return FindLeadInEnd(window, reader,
                       HeaderFor(data_start, static_cast<std::uint32_t>(samples.size())), level);
}

// n fast cycles of 5 samples (two high, three low) from data index 0, then slow ones of 8. The
// walk's window j ends on the downward crossing at 5j + 2; the one that takes in the first slow
// cycle starts at 5n + 1 - 5 and ends at 5n + 4, the next at 5n + 12.
std::vector<std::uint8_t> FastThenSlow(int fast_cycles, int slow_cycles = 10) {
  std::vector<std::uint8_t> samples;
  AppendTone(samples, 5, fast_cycles);
  AppendTone(samples, 8, slow_cycles);
  return samples;
}

TEST(FindLeadInEnd, EndsOnTheFirstSlowCycleAfterTheLeadIn) {
  const LeadInResult result = Walk(FastThenSlow(300));
  EXPECT_TRUE(result.found);
  EXPECT_EQ(result.trigger_start, static_cast<std::int32_t>(kDataStart));
  EXPECT_EQ(result.window.first, 1496);
  EXPECT_EQ(result.window.last, 1504);
  EXPECT_EQ(result.window.target, 3);
  EXPECT_EQ(result.window.cycles, 300);
}

TEST(FindLeadInEnd, NeedsMoreThanFiftyUpwardCrossings) {
  // Ten fast cycles: the first slow window brings cycles to input + 10.
  const LeadInResult at_fifty = Walk(FastThenSlow(10), 40);
  EXPECT_TRUE(at_fifty.found);
  EXPECT_EQ(at_fifty.window.last, 62) << "a slow window at 50 cycles must not end the walk";
  EXPECT_EQ(at_fifty.window.cycles, 51);

  const LeadInResult at_fifty_one = Walk(FastThenSlow(10), 41);
  EXPECT_TRUE(at_fifty_one.found);
  EXPECT_EQ(at_fifty_one.window.last, 54);
  EXPECT_EQ(at_fifty_one.window.cycles, 51);
}

TEST(FindLeadInEnd, ASpanOfSixNeverEndsTheWalk) {
  // Cycles of 5 samples span 6 from one window's start to its third crossing.
  std::vector<std::uint8_t> samples;
  AppendTone(samples, 5, 400);
  const LeadInResult result = Walk(samples);
  EXPECT_FALSE(result.found);
  EXPECT_GT(result.window.cycles, 390);
}

TEST(FindLeadInEnd, ASpanOfSevenEndsTheWalk) {
  std::vector<std::uint8_t> samples;
  AppendTone(samples, 6, 100);
  const LeadInResult result = Walk(samples);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.window.last - result.window.first, 7);
  EXPECT_EQ(result.window.cycles, 51);
}

TEST(FindLeadInEnd, StartsAtTheTriggerPoint) {
  // Slow cycles too quiet to trigger, then the fast tone: the walk must skip the quiet part.
  std::vector<std::uint8_t> samples;
  AppendTone(samples, 8, 20, 140, 116);
  AppendTone(samples, 5, 300);
  AppendTone(samples, 8, 10);
  const LeadInResult result = Walk(samples);
  EXPECT_EQ(result.trigger_start, static_cast<std::int32_t>(kDataStart + 160));
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.window.last, 160 + 1504);
}

TEST(FindLeadInEnd, WithoutATriggerPointStartsAtTheFirstSample) {
  std::vector<std::uint8_t> samples;
  AppendTone(samples, 5, 300, 140, 116);
  AppendTone(samples, 8, 10, 140, 116);
  const LeadInResult result = Walk(samples, 0, 44);
  EXPECT_EQ(result.trigger_start, -1);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.window.last, 1504);
}

TEST(FindLeadInEnd, SamplesAllAtMidLevelRunToTheEndOfTheData) {
  MemoryReader reader(WithHeaderBytes(kDataStart, Filled(500, 128)));
  const LeadInResult result = FindLeadInEnd({}, reader, HeaderFor(kDataStart, 500), 30);
  EXPECT_FALSE(result.found);
  EXPECT_EQ(result.trigger_start, -1);
  EXPECT_GE(result.window.first, 500);
  // Three reads per window, one window per sample: nothing near a runaway.
  EXPECT_LT(reader.reads(), 5 * 500);
}

TEST(FindLeadInEnd, AHeaderClaimingFourGigabytesReturnsAtOnce) {
  // A short recording of silence whose header claims nearly 4 GiB of samples.
  constexpr std::uint32_t kClaimed = 0xFFFF0000u;
  MemoryReader reader(WithHeaderBytes(44, Filled(1000, 128)));
  const wave::WaveHeader header = HeaderFor(44, kClaimed);
  ASSERT_GT(header.data_end, header.data_start) << "the claim must not wrap";

  EXPECT_EQ(FindTriggerStart(reader, header, 30), -1);
  EXPECT_LE(reader.reads(), 1000);

  const LeadInResult result = FindLeadInEnd({}, reader, header, 30);
  EXPECT_FALSE(result.found);
  EXPECT_LT(reader.reads(), 10 * 1044);
}

TEST(FindLeadInEnd, ATruncatedRecordingStopsAtTheEndOfTheFile) {
  // The lead-in is cut off with the file; the header claims far more.
  std::vector<std::uint8_t> samples;
  AppendTone(samples, 5, 300);
  MemoryReader reader(WithHeaderBytes(kDataStart, samples));
  const LeadInResult result = FindLeadInEnd({}, reader, HeaderFor(kDataStart, 1u << 30), 30);
  EXPECT_FALSE(result.found);
  EXPECT_LT(reader.reads(), 4 * 1500 + 1500);
}

}  // namespace
}  // namespace taperix::faithful_decoder
