/*
 * Fills a TWaveHeader by seeking to each field's offset and reading it on its own. HeaderFile owns
 * the handle while ReadWaveHeader runs; the two small readers in there share one four-byte buffer,
 * and the chain stops at the first failure. A missing file or a failed open, read or close is
 * reported in Status.
 */
#include "wave/wave_header.h"

#include <array>
#include <cstdio>

#include "wave/file_util.h"

namespace taperix {
namespace {

class HeaderFile {
 public:
  explicit HeaderFile(const std::filesystem::path& file_name)
      : file_(detail::OpenForReading(file_name)) {}
  ~HeaderFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  HeaderFile(const HeaderFile&) = delete;
  HeaderFile& operator=(const HeaderFile&) = delete;

  bool is_open() const { return file_ != nullptr; }

  // Positions at offset and reads exactly count bytes; every field is positioned separately.
  bool Read(std::uint64_t offset, std::size_t count, std::array<std::uint8_t, 4>& bytes) {
    return detail::SeekTo(file_, offset) && std::fread(bytes.data(), 1, count, file_) == count;
  }

  bool Close() {
    // fclose gives up the handle even when it reports an error, so file_ is cleared either way and
    // the destructor does not close it again.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::uint32_t BytesToInt(std::span<const std::uint8_t> bytes) {
  std::uint32_t result = 0;
  // Runs from the last byte to the first: hex 11 2B 00 00 gives 0, 0, 43, then 43 * 256 + 17 =
  // 11025.
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) result = result * 256u + *it;
  return result;
}

TWaveHeader ReadWaveHeader(const std::filesystem::path& file_name) {
  TWaveHeader header;
  if (!detail::IsExistingFile(file_name)) {
    header.Status = kHeaderNoFile;
    return header;
  }
  HeaderFile file(file_name);
  if (!file.is_open()) {
    header.Status = kHeaderReadFailed;
    return header;
  }

  std::array<std::uint8_t, 4> bytes{};
  auto number = [&](std::uint64_t offset, std::size_t count, auto& field) {
    if (!file.Read(offset, count, bytes)) return false;
    field = static_cast<std::remove_reference_t<decltype(field)>>(
        BytesToInt(std::span(bytes.data(), count)));
    return true;
  };
  auto tag = [&](std::uint64_t offset, std::string& field) {
    if (!file.Read(offset, 4, bytes)) return false;
    field.assign(bytes.begin(), bytes.end());
    return true;
  };

  // The offsets behind the format chunk wrap around in 32 bits, as the field does.
  const bool all_read =
      tag(0, header.RiffId) && number(4, 4, header.RiffSize) && tag(8, header.WaveId) &&
      tag(12, header.FmtId) && number(16, 4, header.FmtSize) && number(20, 2, header.FormatTag) &&
      number(22, 2, header.Channels) && number(24, 4, header.SampleRate) &&
      number(28, 4, header.ByteRate) && number(32, 2, header.BlockAlign) &&
      number(34, 2, header.BitsPerSample) &&
      tag(static_cast<std::uint32_t>(header.FmtSize + 20u), header.DataId) &&
      number(static_cast<std::uint32_t>(header.FmtSize + 24u), 4, header.DataSize);
  // A failed read skips Close() and leaves closing to the destructor. DataStart and DataEnd stay
  // 0.
  if (!all_read || !file.Close()) {
    header.Status = kHeaderReadFailed;
    return header;
  }
  // A format chunk of 16 bytes puts the data tag at 36, its size at 40 and the first sample at 44.
  header.DataStart = header.FmtSize + 28u;
  header.DataEnd = header.DataStart + header.DataSize;
  return header;
}

}  // namespace taperix
