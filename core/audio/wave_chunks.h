// A walk over a RIFF/WAVE file's chunks before the library reads them. A WAVE file whose chunks
// never reach a `data` chunk holds no samples, and some such headers send libsndfile's chunk
// parser into a loop it does not leave (a fuzzed header of 175 bytes kept it busy for good), so
// the file is refused before the library sees it.
#ifndef TAPERIX_AUDIO_WAVE_CHUNKS_H_
#define TAPERIX_AUDIO_WAVE_CHUNKS_H_

#include <cstdint>

#include "audio/flac_metadata.h"

namespace taperix::audio {

// False when the bytes begin as a RIFF/WAVE file ("RIFF", a size, "WAVE") and walking its
// chunks from the first one never reaches a `data` chunk before file_size; true otherwise (also
// for anything that is no RIFF/WAVE file). A chunk of odd size is followed by a pad byte; a
// writer that left the pad out is followed too, where the next chunk's name then makes sense.
// The walk stops after a few thousand chunks, letting the library decide.
bool WaveDataChunkReachable(const ByteReader& read, std::uint64_t file_size);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_WAVE_CHUNKS_H_
