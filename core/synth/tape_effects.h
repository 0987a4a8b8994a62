// What a tape, a deck and a cable do to a signal, and the sounds that are not a signal at all:
// each applied to float samples whose tones have the amplitude 1. Every random part is seeded,
// so the same effects give the same samples on every run.
#ifndef TAPERIX_SYNTH_TAPE_EFFECTS_H_
#define TAPERIX_SYNTH_TAPE_EFFECTS_H_

#include <cstdint>
#include <span>
#include <vector>

namespace taperix::synth {

// The level falls to `level` for `seconds` from `start_seconds` on, with short ramps as a worn
// patch of tape gives.
struct DropOut {
  double start_seconds = 0;
  double seconds = 0.04;
  double level = 0.25;
};

// Tape cut at start_seconds and joined again with `seconds` of it taken out: everything after
// comes that much earlier, and the end is filled with silence.
struct Splice {
  double start_seconds = 0;
  double seconds = 0.004;
};

// A burst of crackle: `clicks` clicks of the amplitude at random places within `seconds` from
// start_seconds.
struct CrackleBurst {
  double start_seconds = 0;
  double seconds = 0.05;
  int clicks = 20;
  double amplitude = 2.0;
  std::uint32_t seed = 7;
};

// Print-through: one layer of tape prints a faint copy of its signal onto the next, heard
// offset_seconds later (or earlier, when negative) at `level` of the signal (0.1: 20 dB down).
struct PrintThrough {
  double offset_seconds = 1.0;
  double level = 0.1;
};

// Applied in this order: splices, print-through (of the signal as it was before), drop-outs,
// crackle bursts, band limits, clipping, hum, noise, polarity, DC offset,
// level, quantisation. Amounts are relative to the tone amplitude, before the level.
struct TapeEffects {
  std::vector<Splice> splices;
  std::vector<PrintThrough> print_through;
  std::vector<DropOut> drop_outs;
  std::vector<CrackleBurst> crackle_bursts;
  double high_pass_hz = 0;  // first-order, with its phase shift; 0: none
  double low_pass_hz = 0;   // first-order; 0: none
  double clip_high = 0;     // positive peaks cut at this level; 0: none
  double clip_low = 0;      // negative peaks cut at minus this level; 0: none
  double hum_hz = 50;
  double hum_level = 0;    // amplitude of the hum
  double white_noise = 0;  // standard deviation of white Gaussian noise over the full band
  double pink_noise = 0;   // standard deviation of pink (1/f) noise
  double dc_offset = 0;
  bool inverted = false;
  double level = 1.0;     // the whole signal is scaled by this last (1: tones at full scale)
  int quantize_bits = 0;  // rounds to this many bits and clips at full scale; 0: none
  std::uint32_t seed = 1;
};

void ApplyTapeEffects(std::span<float> samples, double sample_rate, const TapeEffects& effects);

// White Gaussian noise with standard deviation sigma.
std::vector<float> WhiteNoise(std::size_t count, double sigma, std::uint32_t seed);

// Pink noise (power falling by 3 dB per octave) with standard deviation sigma.
std::vector<float> PinkNoise(std::size_t count, double sigma, double sample_rate,
                             std::uint32_t seed);

// A sine whose frequency sweeps exponentially from from_hz to to_hz over the samples.
std::vector<float> SineSweep(std::size_t count, double sample_rate, double from_hz, double to_hz,
                             double amplitude);

// Adds `count` clicks (a sharp step that decays within a millisecond, either sign) at random
// places.
void AddClicks(std::span<float> samples, double sample_rate, int count, double amplitude,
               std::uint32_t seed);

}  // namespace taperix::synth

#endif  // TAPERIX_SYNTH_TAPE_EFFECTS_H_
