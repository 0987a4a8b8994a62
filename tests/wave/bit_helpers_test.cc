/*
 * Checks ByteToBin and MirrorByte against worked tables, including values wider than a byte, and
 * mirrors every byte twice to get it back.
 */
#include "wave/bit_helpers.h"

#include <gtest/gtest.h>

namespace taperix {
namespace {

// 261 is 256 + 5, so it must print like 5.
TEST(ByteToBin, WritesBitSevenFirstAndIgnoresHighBits) {
  const struct {
    std::uint16_t value;
    const char* bits;
  } cases[] = {{0, "00000000"},   {255, "11111111"}, {128, "10000000"},
               {5, "00000101"},   {200, "11001000"}, {261, "00000101"},
               {0xFF00, "00000000"}};
  for (const auto& c : cases) EXPECT_EQ(ByteToBin(c.value), c.bits) << c.value;
}

// 11 is 00001011, which reversed is 11010000, or 208.
TEST(MirrorByte, ReversesTheLowEightBitsAndDropsTheRest) {
  const struct {
    std::int32_t value;
    std::int32_t mirrored;
  } cases[] = {{0, 0}, {1, 128}, {11, 208}, {200, 19}, {257, 128}, {511, 255}, {128, 1}};
  for (const auto& c : cases) EXPECT_EQ(MirrorByte(c.value), c.mirrored) << c.value;
}

TEST(MirrorByte, IsItsOwnInverseOnEveryByte) {
  for (int value = 0; value < 256; ++value) EXPECT_EQ(MirrorByte(MirrorByte(value)), value);
}

}  // namespace
}  // namespace taperix
