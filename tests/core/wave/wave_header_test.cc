/*
 * Tests ReadWaveHeader on files built by MakeWaveFile, some then patched or cut, and BytesToInt,
 * which some checks also use. The reader is expected to take the header as it stands: tags are not
 * checked, sizes are believed, and the data header is looked for straight behind the format body.
 * Offsets are 32-bit and wrap. A failure shows in the status, with the fields read before it kept
 * and the later ones left zero or empty.
 */
#include "wave/wave_header.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/support/temp_dir.h"
#include "tests/support/open_handles.h"

namespace taperix::wave {
namespace {

using synth::MakeWaveFile;
using synth::WaveFormat;
using testing::TempDir;

// Takes ints so that character literals and numbers mix in one list, as in {'L', 'I', 'S', 'T', 6,
// 0}. Each value keeps its low eight bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

// A header with nothing read: every field zero or empty.
WaveHeader OnlyStatus(HeaderStatus status) {
  WaveHeader header;
  header.status = status;
  return header;
}

// Overwrites four bytes in place, lowest first: 0xFFFFFFF0 becomes F0 FF FF FF. The file must
// already reach offset + 4, as nothing here grows it.
void PutLe32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(BytesToInt, TakesTheFirstByteAsLeastSignificant) {
  EXPECT_EQ(BytesToInt(Bytes({0x01, 0x02})), 513u);
  EXPECT_EQ(BytesToInt(Bytes({0xFF, 0xFF, 0xFF, 0xFF})), 4294967295u);
  // 0x11 + 0x2B * 256 is 17 + 11008, the sample rate 11025 as it stands in a header.
  EXPECT_EQ(BytesToInt(Bytes({0x11, 0x2B, 0x00, 0x00})), 11025u);
  EXPECT_EQ(BytesToInt({}), 0u);
}

TEST(ReadWaveHeader, ReadsACanonicalRecording) {
  TempDir dir;
  const std::vector<std::uint8_t> samples(100, 128);
  const auto file = dir.Write("a.wav", MakeWaveFile(samples));
  const WaveHeader header = ReadWaveHeader(file);
  EXPECT_EQ(header.status, HeaderStatus::kOk);
  EXPECT_EQ(header.riff_id, "RIFF");
  // The RIFF size leaves out its own tag and size field, eight bytes, so a file of 144 bytes says
  // 136.
  EXPECT_EQ(header.riff_size, 44u + 100u - 8u);
  EXPECT_EQ(header.wave_id, "WAVE");
  EXPECT_EQ(header.fmt_id, "fmt ");
  EXPECT_EQ(header.fmt_size, 16u);
  EXPECT_EQ(header.format_tag, 1u);
  EXPECT_EQ(header.channels, 1u);
  EXPECT_EQ(header.sample_rate, 11025u);
  EXPECT_EQ(header.byte_rate, 11025u);
  EXPECT_EQ(header.block_align, 1u);
  EXPECT_EQ(header.bits_per_sample, 8u);
  EXPECT_EQ(header.data_id, "data");
  EXPECT_EQ(header.data_size, 100u);
  EXPECT_EQ(header.data_start, 44u);
  // One past the last sample, which here is the length of the file.
  EXPECT_EQ(header.data_end, 144u);
}

// Where the data chunk's header is looked for follows FmtSize exactly: no pad byte, no search.
TEST(ReadWaveHeader, PlacesTheDataChunkBehindTheFormatBody) {
  const struct {
    std::uint32_t fmt_size;
    std::uint32_t data_start;
  } cases[] = {{16, 44}, {17, 45}, {18, 46}};
  for (const auto& c : cases) {
    TempDir dir;
    WaveFormat format;
    // The format body starts at 20, so a size of 17 puts the data tag at 37 and the samples at 45.
    // Skipping a pad byte would give 46.
    format.fmt_size = c.fmt_size;
    const auto file = dir.Write("a.wav", MakeWaveFile(std::vector<std::uint8_t>(10, 1), format));
    const WaveHeader header = ReadWaveHeader(file);
    EXPECT_EQ(header.status, HeaderStatus::kOk) << c.fmt_size;
    EXPECT_EQ(header.data_id, "data") << c.fmt_size;
    EXPECT_EQ(header.data_size, 10u) << c.fmt_size;
    EXPECT_EQ(header.data_start, c.data_start) << c.fmt_size;
    EXPECT_EQ(header.data_end, c.data_start + 10) << c.fmt_size;
  }
}

TEST(ReadWaveHeader, TakesAChunkInFrontOfTheDataAsIfItWereTheData) {
  auto file_bytes = MakeWaveFile(std::vector<std::uint8_t>(20, 200));
  const auto list = Bytes({'L', 'I', 'S', 'T', 6, 0, 0, 0, 1, 2, 3, 4, 5, 6});
  // The format chunk ends at 36, where the data tag stood. The 14 bytes put there push it back to
  // 50, and the reader takes LIST with its six bytes instead.
  file_bytes.insert(file_bytes.begin() + 36, list.begin(), list.end());
  TempDir dir;
  const WaveHeader header = ReadWaveHeader(dir.Write("list.wav", file_bytes));
  EXPECT_EQ(header.status, HeaderStatus::kOk);
  EXPECT_EQ(header.data_id, "LIST");
  EXPECT_EQ(header.data_size, 6u);
  EXPECT_EQ(header.data_start, 44u);
  EXPECT_EQ(header.data_end, 50u);
}

TEST(ReadWaveHeader, WrapsTheDataOffsetsAroundInThirtyTwoBits) {
  auto file_bytes = MakeWaveFile(std::vector<std::uint8_t>(10, 0));
  // 20 + 0xFFFFFFF0 is 4 modulo 2^32, so the data tag is read from bytes 4 to 7, the RIFF size
  // field, and the data size from bytes 8 to 11, the letters WAVE. The data then starts at 4 + 8 =
  // 12.
  PutLe32(file_bytes, 16, 0xFFFFFFF0u);
  TempDir dir;
  const WaveHeader header = ReadWaveHeader(dir.Write("wrap.wav", file_bytes));
  EXPECT_EQ(header.status, HeaderStatus::kOk);
  EXPECT_EQ(header.fmt_size, 0xFFFFFFF0u);
  EXPECT_EQ(header.data_id, std::string(file_bytes.begin() + 4, file_bytes.begin() + 8));
  EXPECT_EQ(header.data_size, BytesToInt(std::span(file_bytes).subspan(8, 4)));
  EXPECT_EQ(header.data_start, 12u);
}

TEST(ReadWaveHeader, ChecksNoTagAndKeepsZeroBytesInTags) {
  std::vector<std::uint8_t> file_bytes(48, 0);
  PutLe32(file_bytes, 16, 16);
  // Offset 40 is the data size field behind a 16-byte format body. Four bytes from 44 on end at
  // 48, the length of the file.
  PutLe32(file_bytes, 40, 4);
  TempDir dir;
  const WaveHeader header = ReadWaveHeader(dir.Write("zeros.bin", file_bytes));
  EXPECT_EQ(header.status, HeaderStatus::kOk);
  EXPECT_EQ(header.riff_id, std::string(4, '\0'));
  EXPECT_EQ(header.data_id, std::string(4, '\0'));
  EXPECT_EQ(header.data_size, 4u);
  EXPECT_EQ(header.data_end, 48u);
}

TEST(ReadWaveHeader, TakesSizesAsTheyStandEvenBeyondTheFile) {
  WaveFormat format;
  // Only the claimed size changes, as four sample bytes are really written.
  format.data_size = 0xFFFFFFF0u;
  TempDir dir;
  const WaveHeader header =
      ReadWaveHeader(dir.Write("huge.wav", MakeWaveFile(std::vector<std::uint8_t>(4), format)));
  EXPECT_EQ(header.status, HeaderStatus::kOk);
  EXPECT_EQ(header.data_size, 0xFFFFFFF0u);
  EXPECT_EQ(header.data_end, 28u);  // 44 + 0xFFFFFFF0, modulo 2^32
}

TEST(ReadWaveHeader, ReportsMissingNamesAndFoldersAsNoFile) {
  TempDir dir;
  for (const auto& name : {std::filesystem::path(), dir / "missing.wav", dir.path()}) {
    const WaveHeader header = ReadWaveHeader(name);
    EXPECT_EQ(header.status, HeaderStatus::kNoFile) << name;
    // Comparing the whole header shows that the status is the only field set.
    EXPECT_EQ(header, OnlyStatus(HeaderStatus::kNoFile)) << name;
  }
}

TEST(ReadWaveHeader, KeepsTheFieldsReadBeforeAShortFileEnds) {
  const auto full = MakeWaveFile(std::vector<std::uint8_t>(10, 1));
  TempDir dir;
  const WaveHeader header =
      ReadWaveHeader(dir.Write("short.wav", std::span(full).first(30)));
  EXPECT_EQ(header.status, HeaderStatus::kReadFailed);
  EXPECT_EQ(header.riff_id, "RIFF");
  EXPECT_EQ(header.sample_rate, 11025u);
  EXPECT_EQ(header.byte_rate, 0u);
  EXPECT_EQ(header.bits_per_sample, 0u);
  EXPECT_EQ(header.data_start, 0u);
  EXPECT_EQ(header.data_end, 0u);

  const WaveHeader empty = ReadWaveHeader(dir.Write("empty.wav", std::span(full).first(0)));
  EXPECT_EQ(empty, OnlyStatus(HeaderStatus::kReadFailed));
}

TEST(ReadWaveHeader, FailsWhenTheDataTagLiesBeyondTheFileOrPositionTwoGiB) {
  const struct {
    // The data tag would lie at 20 + fmt_size: 1020 in a file of 54 bytes, then 0x80000004 and
    // 0x80000014, both past 2^31. Unlike 0xFFFFFFF0, none of these wraps back to a position inside
    // the file.
    std::uint32_t fmt_size;
  } cases[] = {{1000}, {0x7FFFFFF0u}, {0x80000000u}};
  for (const auto& c : cases) {
    auto file_bytes = MakeWaveFile(std::vector<std::uint8_t>(10, 1));
    PutLe32(file_bytes, 16, c.fmt_size);
    TempDir dir;
    const WaveHeader header = ReadWaveHeader(dir.Write("far.wav", file_bytes));
    EXPECT_EQ(header.status, HeaderStatus::kReadFailed) << c.fmt_size;
    EXPECT_EQ(header.fmt_size, c.fmt_size);
    EXPECT_EQ(header.bits_per_sample, 8u);
    EXPECT_EQ(header.data_id, "");
    EXPECT_EQ(header.data_size, 0u);
  }
}

TEST(ReadWaveHeader, ReportsAnUnreadableFileAsReadingFailed) {
#ifdef __linux__
  // Opening succeeds but reading at offset 0 fails: the read failure path, even as root.
  EXPECT_EQ(ReadWaveHeader("/proc/self/mem"), OnlyStatus(HeaderStatus::kReadFailed));
#endif
  // The skip leaves the test here, so the check above it still runs for root.
  if (geteuid() == 0) GTEST_SKIP() << "root can open a file without read permission";
  TempDir dir;
  const auto file = dir.Write("locked.wav", MakeWaveFile(std::vector<std::uint8_t>(10, 1)));
  std::filesystem::permissions(file, std::filesystem::perms::none);
  // The file exists, so this is a failed read and not kNoFile, although its bytes cannot be
  // reached.
  EXPECT_EQ(ReadWaveHeader(file), OnlyStatus(HeaderStatus::kReadFailed));
}

TEST(ReadWaveHeader, LeavesNoHandleOpenOnAnyPath) {
  TempDir dir;
  const auto good = dir.Write("good.wav", MakeWaveFile(std::vector<std::uint8_t>(10, 1)));
  // Thirty bytes end inside the header, so the three calls in the loop cover a full read, one that
  // fails with the file open, and one that finds no file.
  const auto bad = dir.Write("bad.wav", std::vector<std::uint8_t>(30, 1));
  const int before = testing::LowestFreeDescriptor();
  for (int i = 0; i < 20; ++i) {
    ReadWaveHeader(good);
    ReadWaveHeader(bad);
    ReadWaveHeader(dir / "missing.wav");
  }
  EXPECT_EQ(testing::LowestFreeDescriptor(), before);
}

}  // namespace
}  // namespace taperix::wave
