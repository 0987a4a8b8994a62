#include "wave/wave_header.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "wave/file_util.h"

namespace taperix::wave {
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
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
};

// The same reads on bytes in memory: a field reads when its whole range lies in the bytes and
// can be positioned to, as in a file.
class HeaderBytes {
 public:
  explicit HeaderBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Read(std::uint64_t offset, std::size_t count, std::array<std::uint8_t, 4>& bytes) const {
    if (offset > detail::kMaxPosition || offset + count > bytes_.size()) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, bytes.begin());
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads every field in order from source, stopping at the first read that fails; true when all
// were read.
template <typename Source>
bool ReadHeaderFields(Source& source, WaveHeader& header) {
  std::array<std::uint8_t, 4> bytes{};
  auto number = [&](std::uint64_t offset, std::size_t count, auto& field) {
    if (!source.Read(offset, count, bytes)) return false;
    field = static_cast<std::remove_reference_t<decltype(field)>>(
        BytesToInt(std::span(bytes.data(), count)));
    return true;
  };
  auto tag = [&](std::uint64_t offset, std::string& field) {
    if (!source.Read(offset, 4, bytes)) return false;
    field.assign(bytes.begin(), bytes.end());
    return true;
  };

  // The offsets behind the format chunk wrap around in 32 bits, as the field does.
  return tag(0, header.riff_id) && number(4, 4, header.riff_size) && tag(8, header.wave_id) &&
         tag(12, header.fmt_id) && number(16, 4, header.fmt_size) &&
         number(20, 2, header.format_tag) && number(22, 2, header.channels) &&
         number(24, 4, header.sample_rate) && number(28, 4, header.byte_rate) &&
         number(32, 2, header.block_align) && number(34, 2, header.bits_per_sample) &&
         tag(static_cast<std::uint32_t>(header.fmt_size + 20u), header.data_id) &&
         number(static_cast<std::uint32_t>(header.fmt_size + 24u), 4, header.data_size);
}

void SetDataRange(WaveHeader& header) {
  header.data_start = header.fmt_size + 28u;
  header.data_end = header.data_start + header.data_size;
}

}  // namespace

std::uint32_t BytesToInt(std::span<const std::uint8_t> bytes) {
  std::uint32_t result = 0;
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) result = result * 256u + *it;
  return result;
}

WaveHeader ReadWaveHeader(const std::filesystem::path& file_name) {
  WaveHeader header;
  if (!IsExistingFile(file_name)) {
    header.status = HeaderStatus::kNoFile;
    return header;
  }
  HeaderFile file(file_name);
  if (!file.is_open()) {
    header.status = HeaderStatus::kReadFailed;
    return header;
  }
  const bool all_read = ReadHeaderFields(file, header);
  if (!all_read || !file.Close()) {
    header.status = HeaderStatus::kReadFailed;
    return header;
  }
  SetDataRange(header);
  return header;
}

WaveHeader ReadWaveHeader(std::span<const std::uint8_t> bytes) {
  WaveHeader header;
  HeaderBytes source(bytes);
  if (!ReadHeaderFields(source, header)) {
    header.status = HeaderStatus::kReadFailed;
    return header;
  }
  SetDataRange(header);
  return header;
}

}  // namespace taperix::wave
