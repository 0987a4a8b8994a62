// ReadFrame and FindFrame on their own: one frame between two others, read where the synthesizer
// put it, and found from a prediction that is off.
#include "robust_decoder/frame_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "synth/signal_synth.h"
#include "synth/tape_effects.h"
#include "robust_decoder/tone_correlator.h"

namespace taperix::robust_decoder {
namespace {

// At normal speed a bit is 8 * 11025 / 2400 = 36.75 samples, so frames do not fall on whole
// samples by themselves.
constexpr double kRate = 11025;

struct FrameCase {
  std::string name;
  std::uint8_t code = 0;
  format::ParitySense parity = format::ParitySense::kEven;
  bool wrong_parity = false;
  bool wrong_stop = false;
  double noise = 0;
  double speed = 1;
  double predicted_off = 0;  // bits between the prediction given to FindFrame and the start
};

// GoogleTest finds this by name and prints the case's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameReaderTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameReaderTest, ReadsTheFrameWhereItIsAndFindsItNearby) {
  const FrameCase& c = GetParam();
  synth::SignalOptions options;
  options.sample_rate = kRate;
  options.lead_in_seconds = 0.1;
  options.parity = c.parity;
  options.motion.speed = c.speed;
  // Index 1 is the middle frame, the one under test. Its neighbours stay correct.
  if (c.wrong_parity) options.wrong_parity = {1};
  if (c.wrong_stop) options.wrong_stop = {1};
  const std::vector<std::uint8_t> bytes = {0x5A, c.code, 0xA5};
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
  synth::TapeEffects effects;
  effects.white_noise = c.noise;
  // The noise goes into the samples in place, after the synthesizer has noted where the frames
  // are, so those positions still hold.
  synth::ApplyTapeEffects(signal.samples, kRate, effects);
  ToneCorrelator tones;
  TonePair pair;
  // Tape speed scales both tones and therefore the bit, which lasts eight cycles of the high tone.
  // At 0.85 the high tone is 2040 Hz and a bit about 43.2 samples. Tones left at normal speed
  // would not match the signal.
  pair.high_hz = 2400 * c.speed;
  pair.low_hz = 1200 * c.speed;
  tones.Load(signal.samples, 0, kRate, pair);
  const double bit = 8 * kRate / pair.high_hz;
  const auto start = static_cast<double>(signal.frames[1].first_sample);
  // The comparison flips the correct parity bit when the case asks for a wrong one.
  const bool parity_bit = format::ParityBitOf(c.code, c.parity) != c.wrong_parity;

  const FrameReading frame = ReadFrame(tones, start, bit);
  EXPECT_EQ(frame.code, c.code);
  EXPECT_EQ(frame.parity_bit, parity_bit);
  // Only the stop bits decide this here. A frame with wrong parity still has good framing, and its
  // parity bit is reported as read.
  EXPECT_EQ(frame.framing_ok, !c.wrong_stop);
  // ReadFrame reads at the place it is given and does not move it, hence the exact comparison.
  // Moving is left to FindFrame.
  EXPECT_EQ(frame.start, start);
  EXPECT_GT(frame.confidence, c.noise > 0 ? 0.2 : 0.8);
  EXPECT_GT(frame.level, 0.5);

  // The search reaches 0.4 bit to each side, a little more than the 0.35 by which the worst
  // predictions are off.
  const FrameReading found = FindFrame(tones, start + c.predicted_off * bit, bit, 0.4 * bit);
  EXPECT_NEAR(found.start, start, 0.1 * bit);
  EXPECT_EQ(found.code, c.code);
  EXPECT_EQ(found.framing_ok, !c.wrong_stop);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameReaderTest,
    ::testing::Values(
        FrameCase{"Zeros", 0x00}, FrameCase{"Ones", 0xFF},
        FrameCase{"LowBitFirst", 0x01, format::ParitySense::kOdd}, FrameCase{"HighBitLast", 0x80},
        FrameCase{"WrongParity", 0x3C, format::ParitySense::kEven, true},
        FrameCase{"WrongStop", 0x3C, format::ParitySense::kEven, false, true},
        FrameCase{"InHiss", 0x96, format::ParitySense::kOdd, false, false, 0.3},
        FrameCase{"Slow", 0x2B, format::ParitySense::kEven, false, false, 0, 0.85},
        FrameCase{"Fast", 0xC3, format::ParitySense::kEven, false, false, 0, 1.15},
        FrameCase{"PredictedEarly", 0x00, format::ParitySense::kEven, false, false, 0, 1, -0.35},
        FrameCase{"PredictedLate", 0xFF, format::ParitySense::kEven, false, false, 0, 1, 0.35}),
    [](const auto& info) { return info.param.name; });

TEST(FrameReader, SilenceReadsAsNoFrameAtAll) {
  const std::vector<float> silence(2000, 0.0f);
  ToneCorrelator tones;
  tones.Load(silence, 0, kRate, TonePair{});
  const FrameReading frame = ReadFrame(tones, 100, 36.75);
  // Exact zeros matter: a confidence worked out by dividing by a level of 0 could become NaN,
  // which would fail the next check.
  EXPECT_EQ(frame.level, 0);
  EXPECT_EQ(frame.confidence, 0);
  EXPECT_FALSE(frame.framing_ok);
}

}  // namespace
}  // namespace taperix::robust_decoder
