// What a compressed recording holds, from its first bytes alone: for the web page, which leaves
// compressed formats to the browser's decoder and must tell it the rate to decode at (the
// file's own, so that positions count the file's frames) and what to call the format.
#ifndef TAPERIX_AUDIO_CONTAINER_PROBE_H_
#define TAPERIX_AUDIO_CONTAINER_PROBE_H_

#include <cstdint>
#include <optional>
#include <span>

#include "audio/audio_format.h"

namespace taperix::audio {

// How many bytes from the start ProbeContainer looks at, at most.
inline constexpr std::size_t kProbeBytes = 64 * 1024;

// FLAC (native), Ogg Vorbis, Ogg Opus and MPEG layer III (after any ID3v2 tag): the container,
// sample format, rate, channels and, where the header says, bits and frames, named as AudioFile
// names them. std::nullopt for anything else or a header cut off within head.
std::optional<AudioFormat> ProbeContainer(std::span<const std::uint8_t> head);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_CONTAINER_PROBE_H_
