// Random access to the bytes of a recording, wherever they are: in memory, or (in the web page)
// in a file the browser hands out slice by slice, so that a long recording is never read whole.
#ifndef TAPERIX_AUDIO_BYTE_SOURCE_H_
#define TAPERIX_AUDIO_BYTE_SOURCE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace taperix::audio {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Copies the bytes from offset into out and returns how many there were (fewer at the end).
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Bytes held in memory, which must outlive the source.
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // A temporary buffer would be gone before the first read.
  explicit MemoryByteSource(std::vector<std::uint8_t>&& bytes) = delete;
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(out.size(), bytes_.size() - offset);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
    return n;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_BYTE_SOURCE_H_
