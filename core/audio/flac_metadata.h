// A look at a FLAC stream's metadata blocks before the library reads them. libFLAC reserves as
// much memory as each block's header claims (up to 16 MiB a block) before it reads the block, so
// a damaged or hostile header in a file of a few bytes would cost that much at every open. A
// block that runs past the end of the file is damage that no decoding gets past: the file is
// refused before the library sees it.
#ifndef TAPERIX_AUDIO_FLAC_METADATA_H_
#define TAPERIX_AUDIO_FLAC_METADATA_H_

#include <cstdint>
#include <functional>
#include <span>

namespace taperix::audio {

// Reads out.size() bytes at offset; false when they cannot all be read.
using ByteReader = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// False when the bytes begin as a FLAC stream ("fLaC") and one of its metadata blocks claims to
// run past file_size; true otherwise (also for anything that is no FLAC stream). The walk stops
// after the last block, or after a few thousand of them, so that it costs nothing to speak of.
bool FlacMetadataFits(const ByteReader& read, std::uint64_t file_size);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_FLAC_METADATA_H_
