/*
 * Tests SampleFile on real files in a temporary folder: single reads by position, block reads, and
 * the open and close states between them. Positions count from the start of the file, header
 * included. Much of what is checked is state that lasts between calls, namely which file is open,
 * what was read ahead, and what earlier block reads left in the read buffer, so the order of calls
 * within a test matters.
 */
#include "wave/sample_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/support/temp_dir.h"
#include "tests/support/open_handles.h"

namespace taperix::wave {
namespace {

using testing::TempDir;

// The standard fixes the output of mt19937 for a seed, so a given count and seed yield the same
// bytes on each run. The cast keeps the low eight bits of each number.
std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

class SampleFileTest : public ::testing::Test {
 protected:
  // Declared before file_, so file_ is destroyed first and does not outlive the folder object.
  TempDir dir_;
  SampleFile file_;
};

TEST_F(SampleFileTest, ReadsHeaderBytesAndTheLastByteLikeAnyOther) {
  const auto bytes = synth::MakeWaveFile(std::vector<std::uint8_t>{10, 20, 30});
  ASSERT_TRUE(file_.Open(dir_.Write("a.wav", bytes)));
  EXPECT_EQ(file_.ReadSample(0), 82);  // 'R'
  EXPECT_EQ(file_.ReadSample(static_cast<std::uint32_t>(bytes.size() - 1)), 30);
  EXPECT_EQ(file_.Length(), bytes.size());
}

TEST_F(SampleFileTest, FailedReadsGiveTheMidLevelAndLeaveTheFileUsable) {
  const auto bytes = RandomBytes(100, 1);
  const auto name = dir_.Write("a.bin", bytes);
  EXPECT_EQ(file_.ReadSample(5), kMidLevel) << "before any open";

  ASSERT_TRUE(file_.Open(name));
  EXPECT_EQ(file_.ReadSample(100), kMidLevel) << "at the file's length";
  EXPECT_EQ(file_.ReadSample(0xFFFFFFFFu), kMidLevel) << "a position that cannot be reached";
  EXPECT_EQ(file_.ReadSample(0x80000000u), kMidLevel);
  EXPECT_EQ(file_.ReadSample(99), bytes[99]) << "a valid read after failures";

  EXPECT_TRUE(file_.Close());
  EXPECT_EQ(file_.ReadSample(0), kMidLevel) << "after close";
  EXPECT_EQ(file_.Length(), 0u);
}

TEST_F(SampleFileTest, FollowsTheOpenAndCloseStateTable) {
  const auto first = dir_.Write("first.bin", std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_FALSE(file_.Close()) << "nothing open yet";
  EXPECT_FALSE(file_.Open(dir_ / "missing.bin"));
  EXPECT_FALSE(file_.IsOpen());
  EXPECT_FALSE(file_.Open(dir_.path())) << "a folder is not a file";

  ASSERT_TRUE(file_.Open(first));
  // A failed open must not cost the caller the file already open: the read of position 2 below
  // still finds the 3 of first.bin.
  EXPECT_FALSE(file_.Open(dir_ / "missing.bin"));
  EXPECT_TRUE(file_.IsOpen()) << "a missing name leaves the open file open";
  EXPECT_EQ(file_.ReadSample(2), 3);

  const auto second = dir_.Write("second.bin", std::vector<std::uint8_t>{7, 8, 9});
  ASSERT_TRUE(file_.Open(second)) << "opening another file closes the first";
  EXPECT_EQ(file_.ReadSample(0), 7);

  EXPECT_TRUE(file_.Close());
  EXPECT_FALSE(file_.Close()) << "closing twice";
}

TEST_F(SampleFileTest, ReadsEveryPositionInAnyOrderAcrossTheReadAheadWindow) {
  const auto bytes = RandomBytes(200'000, 2);
  ASSERT_TRUE(file_.Open(dir_.Write("big.bin", bytes)));
  std::vector<std::uint32_t> positions(bytes.size());
  for (std::uint32_t i = 0; i < positions.size(); ++i) positions[i] = i;
  // Shuffled positions make the reads jump back and forth, so bytes read ahead for one position
  // are often useless for the next. The fixed seed keeps the order repeatable.
  std::shuffle(positions.begin(), positions.end(), std::mt19937(3));
  for (std::uint32_t p : positions) ASSERT_EQ(file_.ReadSample(p), bytes[p]) << p;
  // The test runs before the decrement, so the body sees 199999 down to 0 and the unsigned counter
  // is not used after it wraps.
  for (std::uint32_t p = static_cast<std::uint32_t>(bytes.size()); p-- > 0;) {
    ASSERT_EQ(file_.ReadSample(p), bytes[p]) << p;
  }
}

TEST_F(SampleFileTest, KeepsNothingReadAcrossCloseAndReopen) {
  const auto name = dir_.Write("changing.bin", std::vector<std::uint8_t>(10, 1));
  ASSERT_TRUE(file_.Open(name));
  EXPECT_EQ(file_.ReadSample(4), 1);
  file_.Close();
  // Same name and same length, only other bytes, so a byte kept from the first opening would show
  // up as 1.
  dir_.Write("changing.bin", std::vector<std::uint8_t>(10, 2));
  ASSERT_TRUE(file_.Open(name));
  EXPECT_EQ(file_.ReadSample(4), 2);
}

TEST_F(SampleFileTest, ReadBlockHandsOutTheWholeReadBuffer) {
  const auto bytes = RandomBytes(50, 4);
  ASSERT_TRUE(file_.Open(dir_.Write("a.bin", bytes)));
  std::vector<std::uint8_t> block;
  ASSERT_TRUE(file_.ReadBlock(7, 1, block));
  ASSERT_EQ(block.size(), SampleFile::kReadBufferSize);
  EXPECT_EQ(block[0], bytes[7]);
  EXPECT_TRUE(std::all_of(block.begin() + 1, block.end(), [](auto b) { return b == 0; }))
      << "the rest of a fresh read buffer is zero";

  ASSERT_TRUE(file_.ReadBlock(10, 5, block));
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 5, bytes.begin() + 10));
  // A later, shorter read overwrites only the start: the buffer keeps what earlier reads left.
  ASSERT_TRUE(file_.ReadBlock(0, 1, block));
  EXPECT_EQ(block[0], bytes[0]);
  // The read of five put bytes 10 to 14 into slots 0 to 4. The read of one replaced slot 0, so
  // slots 1 to 4 still hold bytes 11 to 14.
  EXPECT_TRUE(std::equal(block.begin() + 1, block.begin() + 5, bytes.begin() + 11));
}

TEST_F(SampleFileTest, AFailedReadBlockLeavesTheCallersBlockAlone) {
  const auto bytes = RandomBytes(50, 5);
  ASSERT_TRUE(file_.Open(dir_.Write("a.bin", bytes)));
  const std::vector<std::uint8_t> sentinel = {42, 43};
  for (std::int32_t count : {0, -1, 2049}) {
    auto block = sentinel;
    EXPECT_FALSE(file_.ReadBlock(0, count, block)) << count;
    EXPECT_EQ(block, sentinel) << count;
  }
  auto block = sentinel;
  // Bytes 47, 48 and 49 are all that is left, and they fill slots 0 to 2 before the read fails.
  // The one-byte read below replaces slot 0 and brings the other two to light.
  EXPECT_FALSE(file_.ReadBlock(47, 5, block)) << "fewer bytes left than asked";
  EXPECT_EQ(block, sentinel);
  // The three bytes that were there still landed in the buffer.
  ASSERT_TRUE(file_.ReadBlock(0, 1, block));
  EXPECT_EQ(block[1], bytes[48]);
  EXPECT_EQ(block[2], bytes[49]);

  ASSERT_TRUE(file_.ReadBlock(0, 2048, block) == false) << "a 50-byte file has no 2048 bytes";
}

TEST_F(SampleFileTest, LeavesNoHandleOpenAfterClose) {
  const auto name = dir_.Write("a.bin", RandomBytes(10, 6));
  // Taken after the file is written, so only handles from the calls below can change it.
  const int before = testing::LowestFreeDescriptor();
  for (int i = 0; i < 20; ++i) {
    file_.Open(name);
    // The second open without a close checks that replacing a file releases its handle, as one
    // Close per round follows.
    file_.Open(name);
    file_.ReadSample(3);
    file_.Close();
  }
  EXPECT_EQ(testing::LowestFreeDescriptor(), before);
  {
    SampleFile scoped;
    ASSERT_TRUE(scoped.Open(name));
  }
  EXPECT_EQ(testing::LowestFreeDescriptor(), before) << "destruction closes the file";
}

}  // namespace
}  // namespace taperix::wave
