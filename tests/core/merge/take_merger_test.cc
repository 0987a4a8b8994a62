// Merging hand-made takes: every step from a take that read it ok, the most confident of them;
// disputes kept with every code; breaks whose length one take guessed; steps no take read ok;
// takes of other programs refused.
#include "merge/take_merger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/block.h"

namespace taperix::merge {
namespace {

using format::BlockEnd;
using format::ByteStatus;
using format::DecodedByte;
using format::DecodedProgram;
using format::Verdict;

// Eight leading bytes, a body and the end marker: a block as the scan hands it out.
std::vector<std::uint8_t> Block(const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> bytes = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01};
  for (const std::uint8_t code : body) bytes.push_back(code);
  bytes.push_back(0xFF);
  bytes.push_back(0x00);
  return bytes;
}

// A take of codes, with the status of each step in marks ('.' ok, 'L' lost, 'P' parity, 'W'
// weak, 'R' repaired; marks shorter than codes leave the rest ok), every byte at confidence.
DecodedProgram Take(const std::vector<std::uint8_t>& codes, const std::string& marks = "",
                    double confidence = 0.5) {
  DecodedProgram take;
  format::BlockSequence sequence;
  std::int64_t sample = 1000;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const char mark = k < marks.size() ? marks[k] : '.';
    DecodedByte byte;
    byte.code = mark == 'L' ? 0 : codes[k];
    const auto placed = sequence.Next(codes[k]);
    byte.step = placed.step;
    byte.table = placed.table;
    byte.first_sample = sample;
    byte.last_sample = sample + 440;
    sample += 441;
    byte.confidence = mark == 'L' ? 0 : confidence;
    byte.status = mark == 'L'   ? ByteStatus::kLost
                  : mark == 'P' ? ByteStatus::kParity
                  : mark == 'W' ? ByteStatus::kWeak
                  : mark == 'R' ? ByteStatus::kRepaired
                                : ByteStatus::kOk;
    take.bytes.push_back(byte);
  }
  take.end = BlockEnd::kEnded;
  return take;
}

std::vector<std::uint8_t> CodesOf(const DecodedProgram& program) {
  std::vector<std::uint8_t> codes;
  for (const DecodedByte& byte : program.bytes) codes.push_back(byte.code);
  return codes;
}

const std::vector<std::uint8_t> kBlock = Block({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

TEST(TakeMerger, EachStepComesFromATakeThatReadItOk) {
  //                       leading  body         end
  const DecodedProgram a = Take(kBlock, "........LL........", 0.4);
  const DecodedProgram b = Take(kBlock, "..............PL..", 0.6);
  const MergedProgram merged = MergeTakes(std::vector<DecodedProgram>{a, b});

  EXPECT_EQ(CodesOf(merged.program), kBlock);
  EXPECT_EQ(format::VerdictOf(merged.program), Verdict::kOk);
  ASSERT_EQ(merged.sources.size(), kBlock.size());
  for (std::size_t k = 0; k < kBlock.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(merged.program.bytes[k].step, format::StepOfIndex(k));
    EXPECT_EQ(merged.program.bytes[k].status, ByteStatus::kOk);
    // b is the more confident where both read ok; a fills b's damaged steps.
    const std::size_t want = k == 14 || k == 15 ? 0 : 1;
    EXPECT_EQ(merged.sources[k].take, want);
    EXPECT_EQ(merged.sources[k].take_step, format::StepOfIndex(k));
    EXPECT_EQ(merged.program.bytes[k].first_sample, (want == 0 ? a : b).bytes[k].first_sample);
  }
  EXPECT_EQ(merged.main_take, 0u);  // both read 16 steps ok: the first given counts
  EXPECT_TRUE(merged.program.breaks.empty());
}

TEST(TakeMerger, StepsNoTakeReadOkStayDamaged) {
  const DecodedProgram a = Take(kBlock, "..........L.W.....", 0.5);
  DecodedProgram b = Take(kBlock, "..........L.P.....", 0.5);
  b.bytes[12].code = 99;  // a parity error misread it: not taken over a's weak read
  b.bytes[12].confidence = 0.2;
  const MergedProgram merged = MergeTakes(std::vector<DecodedProgram>{a, b});

  ASSERT_EQ(merged.program.bytes.size(), kBlock.size());
  EXPECT_EQ(merged.program.bytes[10].status, ByteStatus::kLost);
  EXPECT_EQ(merged.program.bytes[12].status, ByteStatus::kWeak);
  EXPECT_EQ(merged.program.bytes[12].code, kBlock[12]);
  EXPECT_EQ(format::VerdictOf(merged.program), Verdict::kDamaged);
  ASSERT_EQ(merged.program.breaks.size(), 1u);
  EXPECT_EQ(merged.program.breaks[0].first_step, 3);
  EXPECT_EQ(merged.program.breaks[0].steps, 1);
}

TEST(TakeMerger, AnOkByteWinsOverARepairedOneAndARepairedOneOverOtherDamage) {
  // Step 1 (index 8): repaired in a with the higher confidence, ok in b. Step 3 (index 10):
  // repaired in a, parity and weak in b and c with higher confidences.
  DecodedProgram a = Take(kBlock, "........R.R.......", 0.9);
  a.bytes[8].code = 77;  // a repair that went wrong
  DecodedProgram b = Take(kBlock, "..........P.......", 0.95);
  b.bytes[10].code = 55;
  DecodedProgram c = Take(kBlock, "..........W.......", 0.95);
  c.bytes[10].code = 66;
  const MergedProgram merged = MergeTakes(std::vector<DecodedProgram>{a, b, c});

  ASSERT_EQ(merged.program.bytes.size(), kBlock.size());
  EXPECT_EQ(merged.program.bytes[8].status, ByteStatus::kOk);
  EXPECT_EQ(merged.program.bytes[8].code, kBlock[8]);
  EXPECT_EQ(merged.sources[8].take, 1u);
  EXPECT_EQ(merged.program.bytes[10].status, ByteStatus::kRepaired);
  EXPECT_EQ(merged.program.bytes[10].code, kBlock[10]);
  EXPECT_EQ(merged.sources[10].take, 0u);
  // A repaired byte is never ok: the merged program is not clean.
  EXPECT_EQ(format::VerdictOf(merged.program), Verdict::kDamaged);
}

TEST(TakeMerger, OkTakesThatDisagreeGiveADisputedStepWithEveryCode) {
  std::vector<std::uint8_t> other = kBlock;
  other[11] = 77;
  const DecodedProgram a = Take(kBlock, "", 0.3);
  const DecodedProgram b = Take(other, "", 0.9);
  const DecodedProgram c = Take(kBlock, "", 0.4);
  const MergedProgram merged = MergeTakes(std::vector<DecodedProgram>{a, b, c});

  ASSERT_EQ(merged.program.bytes.size(), kBlock.size());
  const DecodedByte& disputed = merged.program.bytes[11];
  EXPECT_EQ(disputed.status, ByteStatus::kDisputed);
  // Two takes against one, although the one is more confident; shown, never chosen silently.
  EXPECT_EQ(disputed.code, kBlock[11]);
  EXPECT_EQ(merged.sources[11].take, 2u);
  EXPECT_EQ(merged.sources[11].disputed_codes, (std::vector<std::uint8_t>{kBlock[11], 77}));
  EXPECT_EQ(format::VerdictOf(merged.program), Verdict::kDamaged);
  for (std::size_t k = 0; k < kBlock.size(); ++k) {
    if (k != 11) {
      EXPECT_EQ(merged.program.bytes[k].status, ByteStatus::kOk) << k;
    }
  }
  EXPECT_TRUE(merged.program.breaks.empty());

  // One against one: the code shown is that of the take that read cleanly around the step, not
  // of the more confident one that read it next to damage.
  const DecodedProgram clean = Take(kBlock, "", 0.3);
  const DecodedProgram near_damage = Take(other, "............L", 0.9);
  for (const auto& takes : {std::vector<DecodedProgram>{clean, near_damage},
                            std::vector<DecodedProgram>{near_damage, clean}}) {
    const MergedProgram two = MergeTakes(takes);
    EXPECT_EQ(two.program.bytes[11].status, ByteStatus::kDisputed);
    EXPECT_EQ(two.program.bytes[11].code, kBlock[11]);
    EXPECT_EQ(two.program.bytes[12].code, kBlock[12]);
  }
}

TEST(TakeMerger, ABreakOfGuessedLengthLinesUpWithTheTakeThatReadIt) {
  // a's break held two steps but was guessed as four, and its count marked unknown.
  std::vector<std::uint8_t> long_break = kBlock;
  long_break.insert(long_break.begin() + 12, {0, 0});
  DecodedProgram a = Take(long_break, "..........LLLL......", 0.9);
  a.breaks.push_back({3, 4, false});
  const DecodedProgram b = Take(kBlock, "", 0.5);
  const MergedProgram merged = MergeTakes(std::vector<DecodedProgram>{a, b});

  EXPECT_EQ(CodesOf(merged.program), kBlock);
  EXPECT_EQ(format::VerdictOf(merged.program), Verdict::kOk);
  for (std::size_t k = 0; k < kBlock.size(); ++k) {
    EXPECT_EQ(merged.program.bytes[k].step, format::StepOfIndex(k)) << k;
  }
  // Where a read ok after its break, its steps were numbered two too high; the merge numbers
  // them again.
  EXPECT_EQ(merged.sources[14].take, 0u);
  EXPECT_EQ(merged.sources[14].take_step, format::StepOfIndex(16));

  // The same break in both takes: nothing fills it, and its steps stay, counted as a guess.
  DecodedProgram again = Take(long_break, "..........LLLL");
  again.breaks = a.breaks;
  const MergedProgram alone = MergeTakes(std::vector<DecodedProgram>{a, again});
  ASSERT_EQ(alone.program.breaks.size(), 1u);
  EXPECT_FALSE(alone.program.breaks[0].count_known);
  EXPECT_EQ(alone.program.breaks[0].steps, 4);
}

TEST(TakeMerger, ACutOffTakeAddsWhatItRead) {
  DecodedProgram a = Take(kBlock, "...........L......", 0.5);
  DecodedProgram b = Take(std::vector<std::uint8_t>(kBlock.begin(), kBlock.begin() + 13), "", 0.5);
  b.end = BlockEnd::kCutOff;
  const MergedProgram merged = MergeTakes(std::vector<DecodedProgram>{b, a});
  EXPECT_EQ(CodesOf(merged.program), kBlock);
  EXPECT_EQ(format::VerdictOf(merged.program), Verdict::kOk);
  EXPECT_EQ(merged.main_take, 1u);  // a read 17 steps ok, b 13
  EXPECT_EQ(merged.sources[11].take, 0u);
}

TEST(TakeMerger, TakesOfOtherProgramsAreRefused) {
  const DecodedProgram a = Take(kBlock);
  const std::vector<std::uint8_t> other = Block({1, 2, 3, 40, 50, 60, 70, 80, 90, 10, 11, 12});
  try {
    MergeTakes(std::vector<DecodedProgram>{a, a, Take(other)});
    FAIL() << "merged takes of two programs";
  } catch (const DifferentPrograms& refused) {
    EXPECT_EQ(refused.take(), 2u);
    EXPECT_EQ(refused.against(), 0u);
    EXPECT_EQ(refused.differing(), 6);
    EXPECT_EQ(refused.agreeing(), 16);
  }
  // A step more, read cleanly between steps the others read: another program, not a guess.
  std::vector<std::uint8_t> inserted = kBlock;
  inserted.insert(inserted.begin() + 12, 33);
  EXPECT_THROW(MergeTakes(std::vector<DecodedProgram>{a, Take(inserted)}), DifferentPrograms);
  EXPECT_THROW(MergeTakes(std::vector<DecodedProgram>{}), std::invalid_argument);
}

}  // namespace
}  // namespace taperix::merge
