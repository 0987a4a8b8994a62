// Fuzzes the header reader and the sample readers on arbitrary recordings, read from memory: every
// field must be the bytes at its offset, Status must say exactly whether all of them could be
// read, and every sample read must be the recording's byte or a failure. On a share of the inputs
// the same bytes go through a file too: the file's header must equal the one read from memory,
// the sample file must read the same bytes, and no handle may stay open.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "wave/memory_sample_reader.h"
#include "wave/sample_file.h"
#include "wave/wave_header.h"

namespace taperix::fuzz {
namespace {

constexpr std::uint64_t kMaxPosition = 0x7FFFFFFF;

// The header as the bytes give it, worked out independently of the reader: each field is
// readable when its whole range lies in the file below 2^31.
class ExpectedHeader {
 public:
  explicit ExpectedHeader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint32_t> Number(std::uint64_t offset, std::size_t count) const {
    if (!Readable(offset, count)) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = value * 256u + bytes_[offset + i];
    return value;
  }
  std::optional<std::string> Tag(std::uint64_t offset) const {
    if (!Readable(offset, 4)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes_.data() + offset), 4);
  }

 private:
  bool Readable(std::uint64_t offset, std::size_t count) const {
    return offset <= kMaxPosition && offset + count <= bytes_.size();
  }
  std::span<const std::uint8_t> bytes_;
};

void CheckHeader(const wave::WaveHeader& header, std::span<const std::uint8_t> bytes) {
  const ExpectedHeader expected(bytes);
  // Fields in reading order; the first one that cannot be read makes Status 2.
  bool all_read = true;
  auto tag = [&](std::uint64_t offset, const std::string& field, const char* name) {
    if (!all_read) return;
    const auto want = expected.Tag(offset);
    if (!want) {
      all_read = false;
      return;
    }
    Check(field == *want, "tag differs from its bytes", name);
  };
  auto number = [&](std::uint64_t offset, std::size_t count, std::uint32_t field,
                    const char* name) {
    if (!all_read) return;
    const auto want = expected.Number(offset, count);
    if (!want) {
      all_read = false;
      return;
    }
    Check(field == *want, "number differs from its bytes", name);
  };
  tag(0, header.riff_id, "RiffId");
  number(4, 4, header.riff_size, "RiffSize");
  tag(8, header.wave_id, "WaveId");
  tag(12, header.fmt_id, "FmtId");
  number(16, 4, header.fmt_size, "FmtSize");
  number(20, 2, header.format_tag, "FormatTag");
  number(22, 2, header.channels, "Channels");
  number(24, 4, header.sample_rate, "SampleRate");
  number(28, 4, header.byte_rate, "ByteRate");
  number(32, 2, header.block_align, "BlockAlign");
  number(34, 2, header.bits_per_sample, "BitsPerSample");
  const std::uint32_t fmt_size = header.fmt_size;
  tag(static_cast<std::uint32_t>(fmt_size + 20u), header.data_id, "DataId");
  number(static_cast<std::uint32_t>(fmt_size + 24u), 4, header.data_size, "DataSize");

  Check(header.status <= wave::HeaderStatus::kReadFailed, "Status outside 0..2");
  Check(header.status != wave::HeaderStatus::kNoFile, "an existing file reported as missing");
  Check((header.status == wave::HeaderStatus::kOk) == all_read,
        "Status does not match what was readable");
  if (header.status == wave::HeaderStatus::kOk) {
    Check(header.data_start == static_cast<std::uint32_t>(fmt_size + 28u), "DataStart");
    Check(header.data_end == static_cast<std::uint32_t>(header.data_start + header.data_size),
          "DataEnd");
  }
}

// Positions in and around the data, the file's end and the positioning limit, in an order that
// mixes failures with good reads.
std::vector<std::uint32_t> ProbePositions(const wave::WaveHeader& header, std::uint64_t size) {
  std::vector<std::uint32_t> positions;
  for (const std::uint64_t base :
       {std::uint64_t{0}, std::uint64_t{header.data_start}, std::uint64_t{header.data_end}, size,
        kMaxPosition, std::uint64_t{0xFFFFFFFF}}) {
    for (const int delta : {-1, 0, 1}) {
      positions.push_back(static_cast<std::uint32_t>(base + static_cast<std::uint64_t>(delta)));
    }
  }
  // Forwards, then backwards: the same position must give the same byte in any order.
  const std::vector<std::uint32_t> forwards = positions;
  positions.insert(positions.end(), forwards.rbegin(), forwards.rend());
  return positions;
}

void CheckMemorySamples(const wave::WaveHeader& header, std::span<const std::uint8_t> bytes) {
  wave::MemorySampleReader reader(bytes);
  Check(reader.Length() == bytes.size(), "the memory reader's length");
  for (const std::uint32_t position : ProbePositions(header, bytes.size())) {
    const std::uint16_t sample = reader.ReadSample(position);
    const bool inside = position < bytes.size();
    Check(sample == (inside ? bytes[position] : wave::kMidLevel), "memory ReadSample");
  }
}

void CheckSampleFile(const std::filesystem::path& path, const wave::WaveHeader& header,
                     std::span<const std::uint8_t> bytes) {
  wave::SampleFile sample_file;
  Check(sample_file.Open(path), "Open failed on an existing file");
  const std::uint64_t size = bytes.size();
  Check(sample_file.Length() == size, "the sample file's length");
  std::vector<std::uint8_t> block;
  for (const std::uint32_t position : ProbePositions(header, size)) {
    const std::uint16_t sample = sample_file.ReadSample(position);
    Check(sample <= 255, "ReadSample outside 0..255");
    const bool inside = position < size;
    if (inside) Check(sample == bytes[position], "ReadSample differs from the file's byte");

    const std::vector<std::uint8_t> before = block;
    const bool read = sample_file.ReadBlock(position, 1, block);
    Check(read == inside, "ReadBlock success does not match the file's length");
    if (read) {
      Check(block.size() == wave::SampleFile::kReadBufferSize, "block is not the whole read buffer");
      Check(block[0] == bytes[position], "ReadBlock differs from the file's byte");
    } else {
      Check(block == before, "a failed ReadBlock changed the block");
    }
  }

  // A long block at the start, and one that ends exactly at, or one past, the file's end.
  for (const std::uint64_t count : {std::min<std::uint64_t>(size, 2048), std::uint64_t{2048}}) {
    if (count == 0) continue;
    for (const std::uint64_t start : {std::uint64_t{0}, size > count ? size - count : 0}) {
      const bool fits = start + count <= size;
      const bool read =
          sample_file.ReadBlock(static_cast<std::uint32_t>(start), static_cast<int>(count), block);
      Check(read == fits, "ReadBlock of many bytes: success does not match the length");
      if (read) {
        Check(std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                         bytes.begin() + static_cast<std::ptrdiff_t>(start + count), block.begin()),
              "ReadBlock of many bytes differs from the file");
      }
    }
  }

  Check(sample_file.Close(), "Close of an open file failed");
  Check(!sample_file.Close(), "a second Close reported success");
  Check(sample_file.ReadSample(0) <= 255, "ReadSample after Close outside 0..255");
  Check(!sample_file.ReadBlock(0, 1, block), "ReadBlock after Close succeeded");
}

}  // namespace
}  // namespace taperix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace taperix;
  using namespace taperix::fuzz;
  const auto bytes = Input(data, size);
  const wave::WaveHeader header = wave::ReadWaveHeader(bytes);
  CheckHeader(header, bytes);
  CheckMemorySamples(header, bytes);

  if (OnShare(bytes, 16)) {
    static const ScratchFile file("wave");
    file.Write(bytes);
    const int free_before = LowestFreeDescriptor();
    Check(wave::ReadWaveHeader(file.path()) == header, "the file's header differs from memory's");
    Check(LowestFreeDescriptor() == free_before, "ReadWaveHeader left a handle open");
    CheckSampleFile(file.path(), header, bytes);
    Check(LowestFreeDescriptor() == free_before, "the sample file left a handle open");
  }
  return 0;
}
