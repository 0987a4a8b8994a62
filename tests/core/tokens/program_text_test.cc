/*
 * Checks how decoded steps become readable program text, with a small hand-made token table in
 * place of the shipped ones. Each test builds its steps with StepsFrom, which puts a non-zero step
 * 0 in front, and compares the rendered string as a whole. The expected strings therefore fix the
 * blanks, the line feeds and the place where rendering stops.
 */
#include "tokens/program_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "format/block.h"
#include "format/decoded_program.h"

namespace taperix::tokens {
namespace {

using Steps = std::vector<format::DecodedByte>;

// Step 0 non-zero, then the steps from 1 on as given: each a code and its table.
Steps StepsFrom(std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> program) {
  Steps steps(1);
  // Zero here would suppress the text, so every test starts from a value that allows it.
  steps[0].code = 1;
  for (const auto& [code, table] : program) {
    // The size is read before the push, so step number and index agree: the first pair becomes
    // step 1.
    steps.push_back({.step = static_cast<int>(steps.size()), .code = code, .table = table});
  }
  return steps;
}

class BuildProgramTextTest : public ::testing::Test {
 protected:
  // Tables are indexed by code, then by table; the flag asks for a line feed after the token. 43
  // is the escape 0x2B.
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
  // The text of the steps from step 0 on.
  std::optional<std::string> Render(const Steps& steps) const {
    return BuildProgramText(steps, tokens_);
  }

  TokenTables tokens_{};
};

TEST_F(BuildProgramTextTest, ZeroAtStepZeroBuildsNothing) {
  Steps steps = StepsFrom({{0x10, 0}, {255, 0}});
  steps[0].code = 0;
  EXPECT_EQ(Render(steps), std::nullopt);
}

TEST_F(BuildProgramTextTest, BlanksFollowCodeTokensOnlyAndLineFeedsFollowMarkedOnes) {
  const Steps steps = StepsFrom({{0x10, 0},
                                 {0x41, 1},
                                 {0x11, 0},
                                 {0x42, 1},
                                 {0x12, 0},
                                 {0x41, 1},
                                 {0x43, 1},
                                 {0x10, 1},
                                 {255, 0}});
  // An empty code token still adds its blank: 0x11 gives the one between A and NEXT, while the
  // empty alpha token 0x42 gives nothing. After NEXT the blank comes before the line feed.
  EXPECT_EQ(Render(steps), "PRINT A NEXT \nAC\np");
}

TEST_F(BuildProgramTextTest, StopsBeforeTheFirst255WhateverFollows) {
  EXPECT_EQ(Render(StepsFrom({{255, 0}, {0x10, 0}})), "");
  // A 255 ends the text in the alpha table too.
  EXPECT_EQ(Render(StepsFrom({{0x10, 0}, {255, 1}, {0x10, 0}, {255, 0}})), "PRINT ");
}

TEST_F(BuildProgramTextTest, UsesTheTableStoredWithEachStep) {
  // The escape byte is rendered with the table it switched to.
  EXPECT_EQ(Render(StepsFrom({{43, 1}, {0x41, 1}, {43, 0}, {255, 0}})), "<alpha esc>A<code esc> ");
}

TEST_F(BuildProgramTextTest, ConvertsTokenTextsForDisplay) {
  EXPECT_EQ(Render(StepsFrom({{0x44, 1}, {255, 0}})), "\xC3\x84");
}

TEST_F(BuildProgramTextTest, WithoutA255RendersAllStepsUpTo1023) {
  Steps steps = StepsFrom({});
  for (int step = 1; step <= format::kLastStep; ++step) steps.push_back({step, 0x41, 1});
  // The last step gets a different token, so the expected PRINT at the end shows that step 1023
  // itself was rendered, after 1022 times A.
  steps.back().code = 0x10;
  steps.back().table = 0;
  const std::optional<std::string> text = Render(steps);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::string(1022, 'A') + "PRINT ");
}

}  // namespace
}  // namespace taperix::tokens
