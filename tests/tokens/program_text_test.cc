/*
 * Tests how decoded steps become program text: when there is none, where it stops, which table a
 * text comes from, and where blanks and line feeds go. StepsFrom lays a short program out from
 * step 1, the fixture holds a small set of tokens, and Render hands over the steps from step 0 on.
 */
#include "tokens/program_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "decoder/step_table.h"

namespace taperix {
namespace {

// Steps from 1 on as given, step 0 non-zero; the rest of the table 0 unless the test sets it.
StepTable StepsFrom(std::initializer_list<Step> program) {
  StepTable steps;
  steps[0] = {1, 0};
  int step = 1;
  for (const Step& entry : program) steps[step++] = entry;
  return steps;
}

class BuildProgramTextTest : public ::testing::Test {
 protected:
  // 0x11 and 0x42 have empty texts to show the blank rule by itself, 0x12 and 0x43 carry the line
  // feed mark, and 0x10 has a text in both tables. The plain 43 is decimal, not 0x43.
  BuildProgramTextTest() {
    tokens_[0x10][kCodeTable] = {"PRINT", false};
    tokens_[0x11][kCodeTable] = {"", false};
    tokens_[0x12][kCodeTable] = {"NEXT", true};
    tokens_[0x41][kAlphaTable] = {"A", false};
    tokens_[0x42][kAlphaTable] = {"", false};
    tokens_[0x43][kAlphaTable] = {"C", true};
    tokens_[43][kCodeTable] = {"<code esc>", false};
    tokens_[43][kAlphaTable] = {"<alpha esc>", false};
    tokens_[0x44][kAlphaTable] = {"\xC4", false};  // Ä as the token files store it
    tokens_[0x10][kAlphaTable] = {"p", false};
    tokens_[0x00][kCodeTable] = {"", false};
  }
  // The text of the table's steps from step 0 on, as the analysis asks for it.
  std::optional<std::string> Render(const StepTable& steps) const {
    return BuildProgramText(steps.From(0), tokens_);
  }

  TokenTables tokens_{};
};

TEST_F(BuildProgramTextTest, ZeroAtStepZeroBuildsNothing) {
  // The steps hold a printable token, so only the 0 at step 0 can account for the missing text.
  StepTable steps = StepsFrom({{0x10, 0}, {255, 0}});
  steps[0] = {0, 0};
  EXPECT_EQ(Render(steps), std::nullopt);
}

TEST_F(BuildProgramTextTest, BlanksFollowCodeTokensOnlyAndLineFeedsFollowMarkedOnes) {
  const StepTable steps = StepsFrom({{0x10, 0},
                                     {0x41, 1},
                                     {0x11, 0},
                                     {0x42, 1},
                                     {0x12, 0},
                                     {0x41, 1},
                                     {0x43, 1},
                                     {0x10, 1},
                                     {255, 0}});
  // The empty 0x11 still adds a blank, the empty 0x42 adds nothing, and the blank after NEXT comes
  // before its line feed. In table 1, C gets a line feed without a blank.
  EXPECT_EQ(Render(steps), "PRINT A NEXT \nAC\np");
}

TEST_F(BuildProgramTextTest, StopsBeforeTheFirst255WhateverFollows) {
  // Empty but present, unlike std::nullopt, as step 0 is not 0.
  EXPECT_EQ(Render(StepsFrom({{255, 0}, {0x10, 0}})), "");
  // The first 255 ends the text although it is stored with table 1.
  EXPECT_EQ(Render(StepsFrom({{0x10, 0}, {255, 1}, {0x10, 0}, {255, 0}})), "PRINT ");
}

// The table also decides the blank: none after the alpha text, one after the code text.
TEST_F(BuildProgramTextTest, UsesTheTableStoredWithEachStep) {
  // The escape byte is rendered with the table it switched to.
  EXPECT_EQ(Render(StepsFrom({{43, 1}, {0x41, 1}, {43, 0}, {255, 0}})), "<alpha esc>A<code esc> ");
}

TEST_F(BuildProgramTextTest, ConvertsTokenTextsForDisplay) {
  // The single stored byte C4 becomes the two UTF-8 bytes C3 84.
  EXPECT_EQ(Render(StepsFrom({{0x44, 1}, {255, 0}})), "\xC3\x84");
}

TEST_F(BuildProgramTextTest, WithoutA255RendersAllStepsUpTo1023) {
  StepTable steps;
  steps[0] = {1, 0};
  for (int step = 1; step <= StepTable::kLastStep; ++step) steps[step] = {0x41, 1};
  // Steps 1 to 1022 give one letter each; a different token at 1023 shows that the last step is
  // rendered too.
  steps[StepTable::kLastStep] = {0x10, 0};
  const std::optional<std::string> text = Render(steps);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::string(1022, 'A') + "PRINT ");
}

}  // namespace
}  // namespace taperix
