// Damage in the middle of a program does not end it, and the scan says where it is: a splice, a
// drop-out to nothing and a burst of crackle each give one program whose bytes outside the damage
// are right and ok, whose damaged steps are not ok or lost, and whose verdict is damaged. A tape
// whose speed drifts, one played at the ends of the speed range with the machines' own tones, and
// one with print-through on either side read byte for byte as one ok program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "format/tones.h"
#include "synth/signal_synth.h"
#include "synth/tape_effects.h"
#include "synth/tape_synth.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::robust_decoder {
namespace {

constexpr double kRate = 44100;

struct DamageCase {
  std::string name;
  double seconds = 0;  // how long the damage lasts in the recording
  std::function<void(synth::TapeEffects&, double at, double seconds)> apply;
  double removed_seconds = 0;  // recording taken out at the damage (a splice)
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class ScanDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ScanDamageTest, OneProgramRightAndOkOutsideTheDamage) {
  const DamageCase& c = GetParam();
  const auto bytes = testing::RandomProgram(240, 240);
  synth::SignalOptions options;
  options.sample_rate = kRate;
  options.lead_in_seconds = 1.0;
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
  // In the middle of a frame in the middle of the program.
  const synth::FramePlace& middle = signal.frames[bytes.size() / 2];
  const double at = (static_cast<double>(middle.first_sample) +
                     0.4 * static_cast<double>(middle.last_sample - middle.first_sample)) /
                    kRate;
  synth::TapeEffects effects;
  effects.white_noise = 0.1;
  c.apply(effects, at, c.seconds);
  synth::ApplyTapeEffects(signal.samples, kRate, effects);
  const auto removed = static_cast<std::int64_t>(std::round(c.removed_seconds * kRate));
  const auto damage_first = static_cast<std::int64_t>(std::round(at * kRate));
  const auto damage_last = damage_first + static_cast<std::int64_t>(c.seconds * kRate);

  const std::vector<format::DecodedProgram> programs = ScanSamples(signal.samples, kRate);

  ASSERT_EQ(programs.size(), 1u);
  const format::DecodedProgram& program = programs[0];
  EXPECT_EQ(format::VerdictOf(program), format::Verdict::kDamaged);
  EXPECT_EQ(program.end, format::BlockEnd::kEnded);
  // Every step is there, and keeps its number.
  ASSERT_EQ(program.bytes.size(), bytes.size());
  int damaged = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const format::DecodedByte& byte = program.bytes[i];
    SCOPED_TRACE("step " + std::to_string(byte.step));
    ASSERT_EQ(byte.step, static_cast<int>(i) - 7);
    // Where the frame was recorded (the damage as it was recorded: a splice takes its time out
    // of the recording, and the frames after it come earlier).
    const std::int64_t first = signal.frames[i].first_sample;
    const std::int64_t last = signal.frames[i].last_sample;
    const bool touched = last >= damage_first && first <= damage_last;
    const std::int64_t moved = first > damage_first ? removed : 0;
    if (byte.status == format::ByteStatus::kOk) {
      EXPECT_EQ(byte.code, bytes[i]) << "a wrong byte with status ok";
    }
    // Right before a splice: nothing in the recording shows whether the cut came after these two
    // frames or inside them, so the scan may call them weak (never ok and wrong, as checked
    // above).
    const bool just_before_splice = removed > 0 && last < damage_first && i + 2 < bytes.size() &&
                                    signal.frames[i + 2].last_sample >= damage_first;
    if (!touched && !(just_before_splice && byte.status == format::ByteStatus::kWeak)) {
      EXPECT_EQ(byte.status, format::ByteStatus::kOk);
      EXPECT_EQ(byte.code, bytes[i]);
      EXPECT_NEAR(static_cast<double>(byte.first_sample), static_cast<double>(first - moved),
                  0.2 * kRate / 300);
    }
    // Most of the frame inside the damage: it cannot have been read.
    const std::int64_t inside = std::min(last, damage_last) - std::max(first, damage_first);
    if (2 * inside > last - first) {
      EXPECT_NE(byte.status, format::ByteStatus::kOk);
    }
    damaged += byte.status != format::ByteStatus::kOk;
  }
  EXPECT_GT(damaged, 0);
  // The frames the damage reached, and before a splice the two the scan cannot vouch for.
  EXPECT_LE(damaged, 2 + (removed > 0 ? 2 : 0) + static_cast<int>(c.seconds / 0.04));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ScanDamageTest,
    ::testing::Values(DamageCase{"Splice4ms", 0.004,
                                 [](synth::TapeEffects& e, double at, double s) {
                                   e.splices.push_back({at, s});
                                 },
                                 0.004},
                      DamageCase{"Splice25ms", 0.025,
                                 [](synth::TapeEffects& e, double at, double s) {
                                   e.splices.push_back({at, s});
                                 },
                                 0.025},
                      DamageCase{"DropOutToNothing40ms", 0.04,
                                 [](synth::TapeEffects& e, double at, double s) {
                                   e.drop_outs.push_back({at, s, 0.0});
                                 }},
                      DamageCase{"DropOutToNothing60ms", 0.06,
                                 [](synth::TapeEffects& e, double at, double s) {
                                   e.drop_outs.push_back({at, s, 0.0});
                                 }},
                      DamageCase{"DropOutToNothing300ms", 0.3,
                                 [](synth::TapeEffects& e, double at, double s) {
                                   e.drop_outs.push_back({at, s, 0.0});
                                 }},
                      DamageCase{"CrackleBurst", 0.08,
                                 [](synth::TapeEffects& e, double at, double s) {
                                   e.crackle_bursts.push_back({at, s, 400, 4.0, 5});
                                 }}),
    [](const auto& info) { return info.param.name; });

// A byte whose frame the damage reached may read as any code and pass its checks by chance: the
// frame cut short by a splice, or one that a drop-out silences for part of its bits. Over many
// places, lengths, speeds and rates, no byte the scan calls ok is wrong (for a splice shorter than
// a frame, the cut frame keeps its step, so the steps still line up with what was recorded).
TEST(ScanDamage, NoWrongByteIsOkWhereverTheDamageFalls) {
  const auto bytes = testing::RandomProgram(2202, 120);
  for (int n = 0; n < 40; ++n) {
    const bool splice = n % 2 == 0;
    const double rate = n % 4 < 2 ? 22050 : 44100;
    synth::SignalOptions options;
    options.sample_rate = rate;
    options.lead_in_seconds = 0.8;
    options.motion.speed = 0.97 + 0.0015 * n;
    synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
    const synth::FramePlace& frame = signal.frames[static_cast<std::size_t>(20 + 2 * n)];
    const double phase = 0.05 + 0.023 * n;
    const double at = (static_cast<double>(frame.first_sample) +
                       phase * static_cast<double>(frame.last_sample - frame.first_sample)) /
                      rate;
    synth::TapeEffects effects;
    effects.white_noise = 0.1;
    effects.seed = static_cast<std::uint32_t>(n + 1);
    if (splice) {
      effects.splices.push_back({at, 0.004 + 0.0008 * n});
    } else {
      effects.drop_outs.push_back({at, 0.02 + 0.002 * n, 0.0});
    }
    synth::ApplyTapeEffects(signal.samples, rate, effects);
    const std::vector<format::DecodedProgram> programs = ScanSamples(signal.samples, rate);
    SCOPED_TRACE((splice ? "splice " : "drop-out ") + std::to_string(n));
    ASSERT_EQ(programs.size(), 1u);
    for (const format::DecodedByte& byte : programs[0].bytes) {
      const auto index = static_cast<std::size_t>(byte.step + 7);
      if (byte.status == format::ByteStatus::kOk && index < bytes.size()) {
        EXPECT_EQ(byte.code, bytes[index]) << "a wrong byte with status ok at step " << byte.step;
      }
    }
  }
}

struct ReadExactlyCase {
  std::string name;
  std::function<void(synth::SignalOptions&, synth::TapeEffects&)> change;
};

void PrintTo(const ReadExactlyCase& c, std::ostream* os) { *os << c.name; }

class ScanReadsExactlyTest : public ::testing::TestWithParam<ReadExactlyCase> {};

TEST_P(ScanReadsExactlyTest, OneOkProgramByteForByte) {
  const ReadExactlyCase& c = GetParam();
  const auto bytes = testing::RandomProgram(77, 240);
  synth::SignalOptions options;
  options.sample_rate = kRate;
  synth::TapeEffects effects;
  effects.white_noise = 0.1;
  c.change(options, effects);
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
  synth::ApplyTapeEffects(signal.samples, kRate, effects);

  const std::vector<format::DecodedProgram> programs = ScanSamples(signal.samples, kRate);

  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(format::VerdictOf(programs[0]), format::Verdict::kOk);
  // Bytes exactly; places within half a bit (a lead-in whose speed drifts times the first frame
  // a little less well).
  for (const std::string& problem :
       testing::CompareProgram(programs[0], bytes, signal, options.parity, 0.5 * kRate / 300)) {
    ADD_FAILURE() << problem;
  }
}

void MachineTones(synth::SignalOptions& o, double speed) {
  o.high_hz = format::kMachineHighHz;
  o.low_hz = format::kMachineLowHz;
  o.motion.speed = speed;
}

INSTANTIATE_TEST_SUITE_P(
    SpeedAndEchoes, ScanReadsExactlyTest,
    ::testing::Values(
        // 250 frames of 40 ms after 2.1 s: the speed goes from 0.92 to 1.08 over about 12 s.
        ReadExactlyCase{"DriftFrom092To108",
                        [](auto& o, auto&) {
                          o.motion.speed = 0.92;
                          o.motion.drift_per_second = 0.16 / 12.2;
                        }},
        ReadExactlyCase{"DriftFrom108To092",
                        [](auto& o, auto&) {
                          o.motion.speed = 1.08;
                          o.motion.drift_per_second = -0.16 / 11.0;
                        }},
        ReadExactlyCase{"MachineTonesAt080", [](auto& o, auto&) { MachineTones(o, 0.80); }},
        ReadExactlyCase{"MachineTonesAt120", [](auto& o, auto&) { MachineTones(o, 1.20); }},
        ReadExactlyCase{"NominalTonesAt080", [](auto& o, auto&) { o.motion.speed = 0.80; }},
        ReadExactlyCase{"NominalTonesAt120", [](auto& o, auto&) { o.motion.speed = 1.20; }},
        ReadExactlyCase{"PrintThroughBeforeAndAfter",
                        [](auto& o, auto& e) {
                          o.leading_silence_seconds = 1.5;
                          o.trailing_silence_seconds = 1.5;
                          e.print_through = {{1.0, 0.1}, {-1.0, 0.1}};
                        }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace taperix::robust_decoder
