#include "audio/frame_source.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace taperix::audio {

void BoundSamples(std::span<float> samples) {
  // Without branches, so that the compiler turns it into vector code: it runs over whole
  // recordings.
  for (float& sample : samples) {
    const float clipped = std::min(std::max(sample, -1.0f), 1.0f);
    // The negated test also catches NaN (which std::max and std::min pass on).
    sample = std::fabs(sample) >= FLT_MIN ? clipped : 0.0f;
  }
}

}  // namespace taperix::audio
