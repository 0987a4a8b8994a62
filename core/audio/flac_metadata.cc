#include "audio/flac_metadata.h"

#include <array>

namespace taperix::audio {
namespace {

constexpr std::array<std::uint8_t, 4> kFlacMarker = {'f', 'L', 'a', 'C'};
constexpr int kMaxBlocksWalked = 4096;

}  // namespace

bool FlacMetadataFits(const ByteReader& read, std::uint64_t file_size) {
  std::array<std::uint8_t, 4> bytes{};
  if (!read(0, bytes) || bytes != kFlacMarker) return true;
  std::uint64_t offset = kFlacMarker.size();
  for (int block = 0; block < kMaxBlocksWalked; ++block) {
    // Each block header: the last-block flag and the type in one byte, then 24 bits of length.
    if (!read(offset, bytes)) return false;
    const std::uint64_t length =
        (std::uint64_t{bytes[1]} << 16) | (std::uint64_t{bytes[2]} << 8) | std::uint64_t{bytes[3]};
    offset += bytes.size() + length;
    if (offset > file_size) return false;
    if ((bytes[0] & 0x80) != 0) return true;
  }
  return true;
}

}  // namespace taperix::audio
