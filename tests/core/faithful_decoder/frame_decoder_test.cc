#include "faithful_decoder/frame_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "faithful_decoder/step_decoder.h"
#include "tests/support/memory_reader.h"

namespace taperix::faithful_decoder {
namespace {

constexpr std::int32_t kTriggerLevel = 30;
constexpr std::uint32_t kDataStart = 44;

// Square cycles of the given lengths, each three samples high, then low.
void AppendCycles(std::vector<std::uint8_t>& samples, std::initializer_list<int> lengths) {
  for (int length : lengths) {
    for (int i = 0; i < length; ++i) samples.push_back(i < 3 ? 200 : 60);
  }
}

// A lead-in of fast cycles, the slow cycle that ends it, then one frame per byte built from
// square cycles whose lengths sit right at the edges of the bit decision, then a tail.
struct FramedSignal {
  std::vector<std::uint8_t> samples;
  std::vector<std::int32_t> frame_starts;  // data index of each frame's first sample, then its end
};

FramedSignal Frames(const std::vector<std::uint8_t>& bytes) {
  // A bit window spans its four cycles plus one sample: cycles adding up to 25 samples make a
  // span of 26, a 1 bit; 26 samples make 27, a 0 bit.
  FramedSignal signal;
  for (int i = 0; i < 60; ++i) AppendCycles(signal.samples, {5});
  AppendCycles(signal.samples, {10});  // the slow cycle that ends the lead-in walk
  for (std::uint8_t byte : bytes) {
    signal.frame_starts.push_back(static_cast<std::int32_t>(signal.samples.size()));
    std::vector<bool> bits = {false};
    for (int bit = 0; bit < 8; ++bit) bits.push_back(((byte >> bit) & 1) != 0);
    bits.insert(bits.end(), {false, true, true});
    for (bool one : bits) {
      if (one) {
        AppendCycles(signal.samples, {6, 6, 6, 7, 5, 5, 5, 5});
      } else {
        AppendCycles(signal.samples, {6, 6, 7, 7});
      }
    }
  }
  signal.frame_starts.push_back(static_cast<std::int32_t>(signal.samples.size()));
  for (int i = 0; i < 10; ++i) AppendCycles(signal.samples, {5});
  return signal;
}

const std::vector<std::uint8_t> kBytes = {0xA5, 0x3C, 0x00, 0xFF, 0x5A, 0x01, 0x80, 0x7E, 0x81,
                                          0x42, 0x24, 0x99, 0x66, 0xC3, 0x18, 0xFF, 0x00};

StepDecodeResult Decode(const FramedSignal& signal, AnalyseState& state) {
  testing::MemoryReader reader(testing::WithHeaderBytes(kDataStart, signal.samples));
  return DecodeSteps(
      reader, testing::HeaderFor(kDataStart, static_cast<std::uint32_t>(signal.samples.size())),
      kTriggerLevel, state);
}

TEST(DecodeFrame, TheBitDecisionSplitsBetween26And27Samples) {
  AnalyseState state;
  const StepDecodeResult result = Decode(Frames(kBytes), state);
  ASSERT_TRUE(result.lead_in_found);
  ASSERT_EQ(result.last_step, 9);
  for (int step = -7; step <= 9; ++step) {
    EXPECT_EQ(state.steps[step].code, kBytes[static_cast<std::size_t>(step + 7)]) << step;
  }
}

TEST(DecodeFrame, EachStepKnowsTheSamplesOfItsFrame) {
  const FramedSignal signal = Frames(kBytes);
  AnalyseState state;
  ASSERT_EQ(Decode(signal, state).last_step, 9);
  for (int step = -7; step <= 9; ++step) {
    const auto k = static_cast<std::size_t>(step + 7);
    const Step& decoded = state.steps[step];
    // A count starts one sample before where the last one stopped, and stops on a crossing
    // inside a cycle's first few samples: the marks sit within a cycle's high part of the
    // frame's true edges.
    EXPECT_LE(std::abs(decoded.first_sample - signal.frame_starts[k]), 3) << step;
    EXPECT_LE(std::abs(decoded.last_sample - signal.frame_starts[k + 1]), 3) << step;
    if (step > -7) {
      EXPECT_EQ(decoded.first_sample, state.steps[step - 1].last_sample - 1) << step;
    }
  }
}

}  // namespace
}  // namespace taperix::faithful_decoder
