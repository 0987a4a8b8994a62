/*
 * Tests the sample rate first and the channel count second, and throws an AudioError that quotes
 * the refused value; a normal return means both are in range.
 */
#include "audio/format_limits.h"

#include <string>

#include "audio/audio_error.h"
#include "audio/audio_format.h"
#include "format/tones.h"

namespace taperix::audio {

void CheckRateAndChannels(std::int64_t sample_rate, std::int64_t channels, std::string_view file) {
  if (sample_rate < format::kMinSampleRate || sample_rate > format::kMaxSampleRate) {
    throw AudioError(AudioError::Reason::kImpossibleFormat, file,
                     "claims a sample rate of " + std::to_string(sample_rate) +
                         " Hz, which cannot be real (a recording has 8000 to 192000 Hz)");
  }
  // Zero is refused too, so code that runs after this check can divide by the channel count.
  if (channels < 1 || channels > kMaxChannels) {
    throw AudioError(AudioError::Reason::kImpossibleFormat, file,
                     "claims " + std::to_string(channels) +
                         " channels, which cannot be real (a recording has 1 to 64)");
  }
}

}  // namespace taperix::audio
