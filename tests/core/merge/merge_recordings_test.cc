// Merging takes the synthesizer recorded and the tape scan read: playbacks of one program at
// other speeds, each with a drop-out to nothing or a splice somewhere else, give the program
// whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "merge/take_merger.h"
#include "synth/signal_synth.h"
#include "synth/tape_effects.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::merge {
namespace {

constexpr double kRate = 44100;

struct TakeRecording {
  format::DecodedProgram program;
  std::vector<std::size_t> damaged;  // indexes of the bytes its scan did not read ok
};

enum class Damage { kDropOut, kSplice };

// The program played at speed with a drop-out to nothing, or a splice, of `seconds` that starts
// 40 % into the frame at `share` of the block, and the scan of it.
TakeRecording PlayDamaged(const std::vector<std::uint8_t>& bytes, double speed, double share,
                          double seconds, std::uint32_t seed, Damage damage = Damage::kDropOut) {
  synth::SignalOptions options;
  options.sample_rate = kRate;
  options.lead_in_seconds = 1.0;
  options.motion.speed = speed;
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
  const synth::FramePlace& frame =
      signal.frames[static_cast<std::size_t>(share * static_cast<double>(bytes.size()))];
  const double at = (static_cast<double>(frame.first_sample) +
                     0.4 * static_cast<double>(frame.last_sample - frame.first_sample)) /
                    kRate;
  synth::TapeEffects effects;
  effects.white_noise = 0.1;
  effects.seed = seed;
  if (damage == Damage::kDropOut) {
    effects.drop_outs.push_back({at, seconds, 0.0});
  } else {
    effects.splices.push_back({at, seconds});
  }
  synth::ApplyTapeEffects(signal.samples, kRate, effects);

  std::vector<format::DecodedProgram> programs = robust_decoder::ScanSamples(signal.samples, kRate);
  TakeRecording take;
  if (programs.size() != 1) {
    ADD_FAILURE() << programs.size() << " programs in the take at speed " << speed;
    return take;
  }
  take.program = std::move(programs[0]);
  for (std::size_t k = 0; k < take.program.bytes.size(); ++k) {
    if (take.program.bytes[k].status != format::ByteStatus::kOk) take.damaged.push_back(k);
  }
  return take;
}

TEST(MergeRecordings, TwoTakesDamagedElsewhereGiveTheWholeProgram) {
  const std::vector<std::uint8_t> bytes = testing::RandomProgram(2201, 120);
  const TakeRecording slow = PlayDamaged(bytes, 0.97, 0.3, 0.05, 1);
  const TakeRecording fast = PlayDamaged(bytes, 1.03, 0.7, 0.06, 2);
  // Each take alone is damaged: the merge has something to do.
  ASSERT_FALSE(slow.damaged.empty());
  ASSERT_FALSE(fast.damaged.empty());

  const MergedProgram merged =
      MergeTakes(std::vector<format::DecodedProgram>{slow.program, fast.program});

  EXPECT_EQ(format::VerdictOf(merged.program), format::Verdict::kOk);
  ASSERT_EQ(merged.program.bytes.size(), bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    SCOPED_TRACE("byte " + std::to_string(k));
    EXPECT_EQ(merged.program.bytes[k].code, bytes[k]);
    EXPECT_EQ(merged.program.bytes[k].status, format::ByteStatus::kOk);
    EXPECT_EQ(merged.program.bytes[k].step, static_cast<int>(k) - 7);
  }
  // Where one take was damaged, the byte came from the other, with its positions.
  for (const std::size_t k : slow.damaged) {
    EXPECT_EQ(merged.sources[k].take, 1u) << k;
    EXPECT_EQ(merged.program.bytes[k].first_sample, fast.program.bytes[k].first_sample) << k;
  }
  for (const std::size_t k : fast.damaged) EXPECT_EQ(merged.sources[k].take, 0u) << k;
}

TEST(MergeRecordings, ASpliceInOneTakeIsFilledFromTheOthers) {
  const std::vector<std::uint8_t> bytes = testing::RandomProgram(2202, 120);
  const TakeRecording spliced = PlayDamaged(bytes, 1.0, 0.5, 0.025, 3, Damage::kSplice);
  const TakeRecording first = PlayDamaged(bytes, 0.98, 0.2, 0.05, 4);
  const TakeRecording second = PlayDamaged(bytes, 1.02, 0.75, 0.05, 5);
  ASSERT_FALSE(spliced.damaged.empty());

  const MergedProgram merged = MergeTakes(
      std::vector<format::DecodedProgram>{spliced.program, first.program, second.program});

  EXPECT_EQ(format::VerdictOf(merged.program), format::Verdict::kOk);
  ASSERT_EQ(merged.program.bytes.size(), bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    EXPECT_EQ(merged.program.bytes[k].code, bytes[k]) << k;
    EXPECT_EQ(merged.program.bytes[k].status, format::ByteStatus::kOk) << k;
  }
}

}  // namespace
}  // namespace taperix::merge
