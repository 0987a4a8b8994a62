// A whole cassette side: several programs one after another, with gaps of noise and clicks.
#ifndef TAPERIX_SYNTH_TAPE_BUILDER_H_
#define TAPERIX_SYNTH_TAPE_BUILDER_H_

#include <cstdint>
#include <span>
#include <vector>

#include "synth/signal_synth.h"

namespace taperix::synth {

class TapeBuilder {
 public:
  explicit TapeBuilder(double sample_rate) : sample_rate_(sample_rate) {}

  // Appends a program; its places are kept in the numbering of the whole tape. The options'
  // sample rate is replaced by the tape's.
  void AddProgram(std::span<const std::uint8_t> bytes, SignalOptions options);

  // Appends a gap of white noise with `clicks` clicks of amplitude click_level in it.
  void AddGap(double seconds, double noise, int clicks, double click_level, std::uint32_t seed);

  double sample_rate() const { return sample_rate_; }
  std::vector<float>& samples() { return samples_; }
  // Each program's places; its samples member stays empty.
  const std::vector<SynthesizedSignal>& programs() const { return programs_; }

 private:
  double sample_rate_;
  std::vector<float> samples_;
  std::vector<SynthesizedSignal> programs_;
};

}  // namespace taperix::synth

#endif  // TAPERIX_SYNTH_TAPE_BUILDER_H_
