// The program block: leading bytes, program, and an end marker the decoder stops at.
#include "tokens/program_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace taperix::tokens {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr LeadingBytes kLeading = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

TEST(BuildProgramBlock, PutsLeadingBytesProgramAndEndMarker) {
  const Bytes program(12, 0x5C);
  const Bytes block = BuildProgramBlock(kLeading, program);
  ASSERT_EQ(block.size(), 8u + 12u + 2u);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 8), Bytes(kLeading.begin(), kLeading.end()));
  EXPECT_EQ(Bytes(block.begin() + 8, block.end() - 2), program);
  EXPECT_EQ(block[20], 0xFF);
  EXPECT_EQ(block[21], 0x00);
}

// Step s sits at index s + 7. The decoder stops at FF 00 only with the 00 on step 9 or later.
TEST(BuildProgramBlock, ShortProgramsPutTheEndMarkersZeroOnStep9) {
  for (std::size_t steps = 1; steps <= 9; ++steps) {
    const Bytes block = BuildProgramBlock(kLeading, Bytes(steps, 0x0B));
    const int zero_step = static_cast<int>(block.size()) - 1 - 7;
    EXPECT_EQ(zero_step, std::max<int>(format::kFirstEndMarkerStep, static_cast<int>(steps) + 2))
        << steps << " steps";
    EXPECT_EQ(block.back(), 0x00);
    for (std::size_t i = 8 + steps; i + 1 < block.size(); ++i) EXPECT_EQ(block[i], 0xFF);
  }
}

TEST(BuildProgramBlock, RefusesWhatNoTapeCanCarry) {
  EXPECT_THROW(BuildProgramBlock(kLeading, Bytes{}), std::invalid_argument);
  EXPECT_THROW(BuildProgramBlock(kLeading, Bytes(1024, 0x0B)), std::invalid_argument);
  EXPECT_THROW(BuildProgramBlock(kLeading, Bytes{0x00, 0xFF, 0x0B}), std::invalid_argument);
  EXPECT_EQ(BuildProgramBlock(kLeading, Bytes(1023, 0x0B)).size(), 8u + 1023u + 2u);
}

}  // namespace
}  // namespace taperix::tokens
