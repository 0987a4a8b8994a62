#include "audio/frame_source.h"

#include <cfloat>
#include <cmath>

namespace taperix::audio {

void BoundSamples(std::span<float> samples) {
  for (float& sample : samples) {
    // The negated test also catches NaN.
    if (!(std::fabs(sample) >= FLT_MIN)) {
      sample = 0.0f;
    } else if (sample > 1.0f) {
      sample = 1.0f;
    } else if (sample < -1.0f) {
      sample = -1.0f;
    }
  }
}

}  // namespace taperix::audio
