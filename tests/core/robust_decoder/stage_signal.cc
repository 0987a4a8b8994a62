/*
 * Synthesizes a recording, lays noise over it and feeds it whole into the working signal, ending
 * with Flush so that a search does not wait for more samples.
 */
#include "tests/core/robust_decoder/stage_signal.h"

#include "synth/tape_effects.h"

namespace taperix::testing {

StageSignal MakeStageSignal(std::span<const std::uint8_t> bytes, double noise,
                            double lead_in_seconds, double speed) {
  StageSignal stage;
  synth::SignalOptions options;
  options.sample_rate = kStageRate;
  options.lead_in_seconds = lead_in_seconds;
  options.motion.speed = speed;
  stage.recorded = synth::SynthesizeSignal(bytes, options);
  synth::TapeEffects effects;
  effects.white_noise = noise;
  synth::ApplyTapeEffects(stage.recorded.samples, kStageRate, effects);
  stage.signal.Append(stage.recorded.samples);
  stage.signal.Flush();
  // Eight cycles of the high tone make a bit; a speed of 1.15 shortens it by that factor.
  stage.bit_length = 8 * kStageRate / (options.high_hz * speed);
  return stage;
}

}  // namespace taperix::testing
