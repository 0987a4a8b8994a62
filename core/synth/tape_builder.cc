/*
 * Lays programs and gaps end to end in one sample buffer, in the order of the calls. The buffer's
 * length before a program is added to that program's places, which turns them into positions on
 * the whole tape.
 */
#include "synth/tape_builder.h"

#include <cmath>

#include "synth/tape_effects.h"

namespace taperix::synth {

void TapeBuilder::AddProgram(std::span<const std::uint8_t> bytes, SignalOptions options) {
  options.sample_rate = sample_rate_;
  SynthesizedSignal signal = SynthesizeSignal(bytes, options);
  const auto offset = static_cast<std::int64_t>(samples_.size());
  samples_.insert(samples_.end(), signal.samples.begin(), signal.samples.end());
  signal.samples.clear();
  signal.samples.shrink_to_fit();
  signal.lead_in_first += offset;
  signal.lead_in_last += offset;
  for (FramePlace& frame : signal.frames) {
    frame.first_sample += offset;
    frame.last_sample += offset;
  }
  programs_.push_back(std::move(signal));
}

void TapeBuilder::AddGap(double seconds, double noise, int clicks, double click_level,
                         std::uint32_t seed) {
  auto gap = WhiteNoise(static_cast<std::size_t>(std::lround(seconds * sample_rate_)), noise, seed);
  // The next seed keeps the clicks from drawing on the same random sequence as the noise.
  AddClicks(gap, sample_rate_, clicks, click_level, seed + 1);
  samples_.insert(samples_.end(), gap.begin(), gap.end());
}

}  // namespace taperix::synth
