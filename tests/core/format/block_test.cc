/*
 * Checks the rules that place decoded bytes in a block: step numbering, the table in force and the
 * end marker. The first tests take each rule alone, through StepOfIndex, TableFor and EndsBlock.
 * The later ones feed whole code lists through BlockSequence, which has to apply all three while
 * carrying its state from one byte to the next.
 */
#include "format/block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace taperix::format {
namespace {

TEST(Block, StepsRunFromTheFirstLeadingByteToTheProgram) {
  EXPECT_EQ(StepOfIndex(0), -7);
  EXPECT_EQ(StepOfIndex(7), 0);
  EXPECT_EQ(StepOfIndex(8), kFirstProgramStep);
  EXPECT_EQ(kFirstProgramStep, 1);
  for (int step = kFirstStep; step <= kLastStep; ++step)
    EXPECT_EQ(StepOfIndex(IndexOfStep(step)), step);
}

TEST(Block, TheSwitchCodeTogglesTheTableForItsOwnStepOn) {
  const struct {
    std::uint8_t code;
    std::uint8_t before;
    std::uint8_t after;
  } cases[] = {
      {kAlphaSwitchCode, kCodeTable, kAlphaTable},
      {kAlphaSwitchCode, kAlphaTable, kCodeTable},
      {0x2A, kCodeTable, kCodeTable},
      {0x2C, kAlphaTable, kAlphaTable},
      {0xFF, kAlphaTable, kAlphaTable},
      {0x00, kCodeTable, kCodeTable},
  };
  // The codes are widened to int because a stream would print a std::uint8_t as a character.
  for (const auto& c : cases) EXPECT_EQ(TableFor(c.code, c.before), c.after) << int{c.code};
  EXPECT_EQ(kAlphaSwitchCode, 0x2B);
}

// Three conditions must hold together: the previous code is FF, this one is 00, and the step is at
// least 9. Each failing row breaks one of them, except the last, which has the two codes swapped.
TEST(Block, TheEndMarkerEndsTheBlockFromItsFirstStepOn) {
  const struct {
    std::uint8_t previous;
    std::uint8_t code;
    int step;
    bool ends;
  } cases[] = {
      {0xFF, 0x00, 9, true},   {0xFF, 0x00, 8, false},  {0xFF, 0x00, 1023, true},
      {0xFF, 0x00, -3, false}, {0xFE, 0x00, 12, false}, {0xFF, 0x01, 12, false},
      {0x00, 0xFF, 12, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EndsBlock(c.previous, c.code, c.step), c.ends)
        << int{c.previous} << " " << int{c.code} << " at " << c.step;
  }
}

struct Placed {
  int step;
  std::uint8_t table;
  bool ends;
  friend bool operator==(const Placed&, const Placed&) = default;
};

// One BlockSequence takes the codes in order, since each result depends on the codes before it.
std::vector<Placed> Sequence(const std::vector<std::uint8_t>& codes) {
  BlockSequence sequence;
  std::vector<Placed> placed;
  for (const std::uint8_t code : codes) {
    const BlockSequence::Placed p = sequence.Next(code);
    placed.push_back({p.step, p.table, p.ends_block});
  }
  return placed;
}

TEST(Block, SequenceNumbersTablesAndEndsABlock) {
  // Leading bytes with a switch among them and an early FF 00, then a program with a switch
  // back, and the end marker with its 00 at step 9.
  const std::vector<std::uint8_t> codes = {0x00, 0x2B, 0xFF, 0x00, 0x05, 0x06, 0x07, 0x01, 0x10,
                                           0x2B, 0x11, 0x12, 0x13, 0x14, 0x15, 0xFF, 0x00};
  // The first 2B, at index 1, gives step -6 table 1 at once; the second, at index 9, returns step
  // 2 to table 0. The FF 00 at steps -5 and -4 ends nothing.
  const std::vector<Placed> placed = Sequence(codes);
  ASSERT_EQ(placed.size(), codes.size());
  const std::vector<Placed> want = {
      {-7, 0, false}, {-6, 1, false}, {-5, 1, false}, {-4, 1, false}, {-3, 1, false},
      {-2, 1, false}, {-1, 1, false}, {0, 1, false},  {1, 1, false},  {2, 0, false},
      {3, 0, false},  {4, 0, false},  {5, 0, false},  {6, 0, false},  {7, 0, false},
      {8, 0, false},  {9, 0, true},
  };
  EXPECT_EQ(placed, want);
}

TEST(Block, AnEarlyEndMarkerDoesNotEndTheBlock) {
  // FF 00 at steps 7 and 8: one step too early.
  std::vector<std::uint8_t> codes(14, 0x01);
  // The fourteen fillers take steps -7 to 6, which puts FF on 7.
  codes.push_back(0xFF);
  codes.push_back(0x00);
  const std::vector<Placed> placed = Sequence(codes);
  EXPECT_EQ(placed.back().step, 8);
  for (const Placed& p : placed) EXPECT_FALSE(p.ends) << p.step;
}

}  // namespace
}  // namespace taperix::format
