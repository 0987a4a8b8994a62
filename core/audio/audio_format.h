// What a recording is: its rate, channels, length and how its samples are stored.
#ifndef TAPERIX_AUDIO_AUDIO_FORMAT_H_
#define TAPERIX_AUDIO_AUDIO_FORMAT_H_

#include <cstdint>
#include <optional>
#include <string>

namespace taperix::audio {

// Channel counts above this come from broken or hostile headers (and rates outside
// format::kMinSampleRate to kMaxSampleRate).
inline constexpr int kMaxChannels = 64;

struct AudioFormat {
  std::uint32_t sample_rate = 0;
  int channels = 0;
  // Frames (one sample per channel) as far as the header and the file's length tell (a header
  // that promises more than the file holds is believed only as far as the file goes). A file
  // whose data break off early can still end before; AudioFile::truncated() tells.
  std::uint64_t frames = 0;
  std::string container;               // "WAV", "WAVEX", "FLAC", "AIFF", "OGG", ...
  std::string sample_format;           // "PCM_16", "PCM_U8", "FLOAT", "VORBIS", ...
  std::optional<int> bits_per_sample;  // for integer and float samples; none for compressed ones

  friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_AUDIO_FORMAT_H_
