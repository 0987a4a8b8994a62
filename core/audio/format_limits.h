// The one check every reader makes of a header's sample rate and channel count: values outside
// what a real recording has come from a broken or hostile header, and are refused before any
// buffer is sized by them.
#ifndef TAPERIX_AUDIO_FORMAT_LIMITS_H_
#define TAPERIX_AUDIO_FORMAT_LIMITS_H_

#include <cstdint>
#include <string_view>

namespace taperix::audio {

// Throws AudioError kImpossibleFormat, naming file, when sample_rate is outside
// format::kMinSampleRate..kMaxSampleRate or channels outside 1..kMaxChannels.
void CheckRateAndChannels(std::int64_t sample_rate, std::int64_t channels, std::string_view file);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_FORMAT_LIMITS_H_
