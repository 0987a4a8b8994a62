// Every condition a real tape brings decodes byte for byte, with each byte where the synthesizer
// put it: one table, one row per condition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "synth/signal_synth.h"
#include "synth/tape_builder.h"
#include "synth/tape_effects.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::robust_decoder {
namespace {

struct Condition {
  std::string name;
  double rate = 44100;
  std::function<void(synth::SignalOptions&, synth::TapeEffects&)> change;
  // Positions hold to this part of a bit.
  double tolerance_bits = 0.1;
};

void PrintTo(const Condition& c, std::ostream* os) { *os << c.name; }

void CasioTones(synth::SignalOptions& o) {
  o.high_hz = 32768.0 / 14;
  o.low_hz = 32768.0 / 28;
}

class ScanConditionTest : public ::testing::TestWithParam<Condition> {};

TEST_P(ScanConditionTest, DecodesEveryByteWhereItWasRecorded) {
  const Condition& c = GetParam();
  synth::SignalOptions signal_options;
  signal_options.sample_rate = c.rate;
  synth::TapeEffects effects;
  effects.white_noise = 0.1;  // every row has some hiss
  effects.seed = static_cast<std::uint32_t>(std::hash<std::string>{}(c.name));
  c.change(signal_options, effects);
  const auto bytes = testing::RandomProgram(effects.seed);
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, signal_options);
  synth::ApplyTapeEffects(signal.samples, c.rate, effects);

  const std::vector<format::DecodedProgram> programs = ScanSamples(signal.samples, c.rate);

  ASSERT_EQ(programs.size(), 1u);
  const format::DecodedProgram& program = programs[0];
  // A bit lasts 8 cycles of the high tone; positions hold to a tenth of one.
  const double bit = 8 * c.rate / (signal_options.high_hz * signal_options.motion.speed);
  for (const std::string& problem : testing::CompareProgram(
           program, bytes, signal, signal_options.parity, bit * c.tolerance_bits)) {
    ADD_FAILURE() << problem;
  }
  EXPECT_NEAR(program.speed, signal_options.motion.speed * signal_options.high_hz / 2400,
              0.005 + signal_options.motion.wow_depth);
  EXPECT_NEAR(static_cast<double>(program.lead_in_first), static_cast<double>(signal.lead_in_first),
              0.01 * c.rate);
  EXPECT_EQ(program.data_first, program.bytes.front().first_sample);
  EXPECT_EQ(program.data_last, program.bytes.back().last_sample);
}

TEST(ScanFirstFrame, LeadingBytesOfZerosInHissStartWhereTheyWereRecorded) {
  // After the lead-in, a first byte of 0 bits is one long stretch of the low tone whose start
  // noise blurs: the first frame must still be placed by the frame that follows it.
  constexpr double kRate = 11025;
  for (std::uint32_t seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::uint8_t> bytes(8, 0);
    bytes[7] = 1;
    const auto program = testing::RandomProgram(seed, 12);
    bytes.insert(bytes.end(), program.begin() + 8, program.end());
    synth::SignalOptions options;
    options.sample_rate = kRate;
    options.lead_in_seconds = 0.8;
    synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
    synth::TapeEffects effects;
    effects.white_noise = 0.6;
    effects.seed = seed;
    synth::ApplyTapeEffects(signal.samples, kRate, effects);

    const std::vector<format::DecodedProgram> programs = ScanSamples(signal.samples, kRate);
    ASSERT_EQ(programs.size(), 1u);
    // A blurred start put the first frame up to half a bit early; frames of 0 bits, pinned by
    // fewer edges, keep some timing noise in this much hiss, well inside a quarter bit.
    const double bit = 8 * kRate / options.high_hz;
    for (const std::string& problem :
         testing::CompareProgram(programs[0], bytes, signal, options.parity, bit / 4)) {
      ADD_FAILURE() << problem;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ScanConditionTest,
    ::testing::Values(
        Condition{"Clean", 44100, [](auto&, auto& e) { e.white_noise = 0; }},
        Condition{"WhiteNoiseAt11025", 11025, [](auto&, auto& e) { e.white_noise = 0.6; }},
        Condition{"WhiteNoiseAt44100", 44100, [](auto&, auto& e) { e.white_noise = 1.2; }},
        Condition{"Slow", 44100, [](auto& o, auto&) { o.motion.speed = 0.85; }},
        Condition{"Fast", 44100, [](auto& o, auto&) { o.motion.speed = 1.15; }},
        Condition{"CasioTonesSlow", 44100,
                  [](auto& o, auto&) {
                    CasioTones(o);
                    o.motion.speed = 0.85;
                  }},
        Condition{"CasioTonesFast", 44100,
                  [](auto& o, auto&) {
                    CasioTones(o);
                    o.motion.speed = 1.15;
                  }},
        Condition{"WowAndFlutter", 44100,
                  [](auto& o, auto&) {
                    o.motion.wow_depth = 0.02;
                    o.motion.wow_hz = 0.5;
                    o.motion.flutter_depth = 0.005;
                    o.motion.flutter_hz = 9;
                  }},
        Condition{"DcOffsetUp", 44100, [](auto&, auto& e) { e.dc_offset = 0.5; }},
        Condition{"DcOffsetDownInverted", 44100,
                  [](auto&, auto& e) {
                    e.dc_offset = -0.5;
                    e.inverted = true;
                  }},
        Condition{"OddParityInverted", 22050,
                  [](auto& o, auto& e) {
                    o.parity = format::ParitySense::kOdd;
                    e.inverted = true;
                  }},
        Condition{"FullScale16Bit", 44100,
                  [](auto&, auto& e) {
                    e.level = 0.99;
                    e.white_noise = 0.01;
                    e.quantize_bits = 16;
                  }},
        Condition{"OnePercent16Bit", 44100,
                  [](auto&, auto& e) {
                    e.level = 0.01;
                    e.quantize_bits = 16;
                  }},
        Condition{"TenPercent8Bit", 11025,
                  [](auto&, auto& e) {
                    e.level = 0.1;
                    e.quantize_bits = 8;
                  }},
        Condition{"BandLimits", 44100,
                  [](auto&, auto& e) {
                    e.high_pass_hz = 300;
                    e.low_pass_hz = 3000;
                  }},
        Condition{"Hum50", 44100, [](auto&, auto& e) { e.hum_level = 0.8; }},
        Condition{"Hum60Casio", 48000,
                  [](auto& o, auto& e) {
                    CasioTones(o);
                    e.hum_hz = 60;
                    e.hum_level = 0.8;
                  }},
        Condition{"DropOut", 44100,
                  [](auto& o, auto& e) {
                    // In the middle of the data, and again right where it starts.
                    const double data = o.leading_silence_seconds + o.lead_in_seconds;
                    e.drop_outs = {{data + 0.6, 0.04, 0.25}, {data - 0.01, 0.04, 0.25}};
                  }},
        Condition{"ClippedAsymmetrically", 44100,
                  [](auto&, auto& e) {
                    e.clip_high = 1.0 / 3;
                    e.level = 3;
                  }},
        Condition{"Rate8000", 8000, [](auto&, auto&) {}},
        Condition{"Rate16000", 16000, [](auto&, auto&) {}},
        Condition{"Rate32000", 32000, [](auto&, auto&) {}},
        Condition{"Rate96000", 96000, [](auto&, auto&) {}},
        Condition{"Rate192000", 192000, [](auto&, auto&) {}},
        Condition{"ShortLeadIn", 44100, [](auto& o, auto&) { o.lead_in_seconds = 0.7; }},
        Condition{"EverythingAtOnce", 44100,
                  [](auto& o, auto& e) {
                    CasioTones(o);
                    o.motion.speed = 0.9;
                    o.motion.wow_depth = 0.01;
                    o.motion.flutter_depth = 0.003;
                    e.high_pass_hz = 300;
                    e.low_pass_hz = 3500;
                    e.hum_level = 0.3;
                    e.dc_offset = 0.2;
                    e.white_noise = 0.4;
                    e.pink_noise = 0.1;
                    e.level = 0.05;
                    e.quantize_bits = 16;
                  },
                  // The end marker's 0, a frame of 0 bits pinned by few edges, keeps some timing
                  // noise in this much of everything, well inside a quarter bit.
                  0.25}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace taperix::robust_decoder
