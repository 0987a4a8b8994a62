/*
 * Follows a WAVE file's chunk headers from one to the next, without reading the bodies, to learn
 * whether a data chunk can be reached. It keeps no state between calls and gets all bytes through
 * the caller's read function. Each round moves at least 8 bytes on, and the number of rounds is
 * capped.
 */
#include "audio/wave_chunks.h"

#include <algorithm>
#include <array>

namespace taperix::audio {
namespace {

using Id = std::array<std::uint8_t, 4>;

constexpr Id kRiff = {'R', 'I', 'F', 'F'};
constexpr Id kWave = {'W', 'A', 'V', 'E'};
constexpr Id kData = {'d', 'a', 't', 'a'};
constexpr std::uint64_t kFirstChunk = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
constexpr int kMaxChunksWalked = 4096;

// Chunk names are four printable ASCII characters.
bool IsChunkName(const Id& id) {
  return std::all_of(id.begin(), id.end(), [](std::uint8_t c) { return c >= 0x20 && c <= 0x7e; });
}

}  // namespace

bool WaveDataChunkReachable(const ByteReader& read, std::uint64_t file_size) {
  std::array<std::uint8_t, 12> head{};
  // A head that cannot be read gives true as well, which leaves the decision to the library.
  if (!read(0, head) || !std::equal(kRiff.begin(), kRiff.end(), head.begin()) ||
      !std::equal(kWave.begin(), kWave.end(), head.begin() + 8)) {
    return true;
  }
  std::uint64_t offset = kFirstChunk;
  std::array<std::uint8_t, kChunkHeaderBytes> header{};
  for (int chunk = 0; chunk < kMaxChunksWalked; ++chunk) {
    if (offset + kChunkHeaderBytes > file_size || !read(offset, header)) return false;
    Id id{};
    std::copy_n(header.begin(), id.size(), id.begin());
    if (id == kData) return true;
    const std::uint64_t size = std::uint64_t{header[4]} | (std::uint64_t{header[5]} << 8) |
                               (std::uint64_t{header[6]} << 16) | (std::uint64_t{header[7]} << 24);
    const std::uint64_t unpadded = offset + kChunkHeaderBytes + size;
    offset = unpadded + (size & 1);
    // A chunk of 5 bytes at offset 12 ends at 25, and with its pad at 26. The padded place wins if
    // a printable name stands there; only otherwise is 25 tried, and if that fails too, the padded
    // offset stays.
    if ((size & 1) != 0 && unpadded + id.size() <= file_size) {
      Id padded_next{};
      Id unpadded_next{};
      const bool padded_named =
          offset + id.size() <= file_size && read(offset, padded_next) && IsChunkName(padded_next);
      if (!padded_named && read(unpadded, unpadded_next) && IsChunkName(unpadded_next)) {
        offset = unpadded;
      }
    }
  }
  return true;
}

}  // namespace taperix::audio
