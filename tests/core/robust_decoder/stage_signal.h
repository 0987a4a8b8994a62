// A synthesized recording fed whole into a WorkingSignal at 11025 Hz (the working rate itself,
// so that the synthesizer's sample numbers are working-rate positions), for the tests of the
// scan's stages one at a time.
#ifndef TAPERIX_TESTS_TAPE_STAGE_SIGNAL_H_
#define TAPERIX_TESTS_TAPE_STAGE_SIGNAL_H_

#include <cstdint>
#include <span>

#include "synth/signal_synth.h"
#include "robust_decoder/working_signal.h"

namespace taperix::testing {

inline constexpr double kStageRate = 11025;

struct StageSignal {
  robust_decoder::WorkingSignal signal{kStageRate};
  synth::SynthesizedSignal recorded;  // where the synthesizer put the lead-in and the frames
  double bit_length = 0;              // in samples, at the recording's speed

  double FrameStart(std::size_t frame) const {
    return static_cast<double>(recorded.frames[frame].first_sample);
  }
};

// bytes after a lead-in of lead_in_seconds, with white noise of standard deviation `noise`.
StageSignal MakeStageSignal(std::span<const std::uint8_t> bytes, double noise = 0,
                            double lead_in_seconds = 0.6, double speed = 1.0);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_TAPE_STAGE_SIGNAL_H_
