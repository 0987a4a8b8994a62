/*
 * Alters a sample buffer in place, stage by stage, and generates the noise, sweeps and clicks.
 * ApplyTapeEffects runs its stages in a fixed order, each working on what the earlier ones left,
 * so moving one changes the result. Random generators are local and seeded on entry, so no state
 * carries over from one call to the next.
 */
#include "synth/tape_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace taperix::synth {
namespace {

// A first-order filter by the bilinear transform, so that its corner and phase shift are those of
// the analogue RC filter it stands for.
void FirstOrder(std::span<float> samples, double sample_rate, double corner_hz, bool high_pass) {
  // The tangent makes up for the frequency warping of the bilinear transform and puts the corner
  // exactly at corner_hz. The corner must lie between 0 and half the sample rate. At a quarter of
  // the rate k is 1, so b0 is 0.5 and a1 is 0.
  const double k = std::tan(std::numbers::pi * corner_hz / sample_rate);
  const double b0 = high_pass ? 1 / (1 + k) : k / (1 + k);
  // Opposite coefficients cancel a constant input, so the high-pass blocks DC; equal ones give the
  // low-pass a gain of 1 there.
  const double b1 = high_pass ? -b0 : b0;
  const double a1 = (k - 1) / (k + 1);
  double x1 = 0;
  double y1 = 0;
  for (float& sample : samples) {
    const double x = sample;
    const double y = b0 * x + b1 * x1 - a1 * y1;
    x1 = x;
    y1 = y;
    sample = static_cast<float>(y);
  }
}

void ApplyDropOut(std::span<float> samples, double sample_rate, const DropOut& drop_out) {
  const double ramp = 0.002;  // seconds
  const double start = drop_out.start_seconds;
  const double end = start + drop_out.seconds;
  const auto first = static_cast<std::size_t>(std::max(0.0, (start - ramp) * sample_rate));
  const auto last = std::min(samples.size(), static_cast<std::size_t>((end + ramp) * sample_rate));
  for (std::size_t i = first; i < last; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // How deep into the drop-out: 0 outside, 1 inside, linear over the ramps.
    const double depth =
        std::clamp(std::min(t - (start - ramp), (end + ramp) - t) / ramp, 0.0, 1.0);
    // With level 0.25, halfway up a ramp (depth 0.5) the gain is 1 - 0.5 * 0.75 = 0.625; inside it
    // is 0.25.
    samples[i] = static_cast<float>(samples[i] * (1 - depth * (1 - drop_out.level)));
  }
}

// Clamps to 0..size, so a time past the end yields an empty range instead of an index out of
// bounds.
std::size_t SampleAt(double seconds, double sample_rate, std::size_t size) {
  return std::min(size, static_cast<std::size_t>(std::max(0.0, std::round(seconds * sample_rate))));
}

void ApplySplice(std::span<float> samples, double sample_rate, const Splice& splice) {
  const std::size_t at = SampleAt(splice.start_seconds, sample_rate, samples.size());
  const std::size_t end =
      SampleAt(splice.start_seconds + splice.seconds, sample_rate, samples.size());
  // The buffer keeps its length. With 10 samples, at 3 and end 5, samples 5 to 9 move to 3 to 7,
  // and 8 and 9 become zero. Copying front to back suits the overlap, as the destination lies
  // earlier.
  std::copy(samples.begin() + static_cast<std::ptrdiff_t>(end), samples.end(),
            samples.begin() + static_cast<std::ptrdiff_t>(at));
  std::fill(samples.end() - static_cast<std::ptrdiff_t>(end - at), samples.end(), 0.0f);
}

void AddPrintThrough(std::span<float> samples, std::span<const float> original, double sample_rate,
                     const PrintThrough& copy) {
  const auto offset = static_cast<std::ptrdiff_t>(std::lround(copy.offset_seconds * sample_rate));
  const auto size = static_cast<std::ptrdiff_t>(samples.size());
  // The bounds keep both i and i - offset inside the buffer. Offset 3 starts at sample 3 and reads
  // original 0; offset -3 starts at 0, reads original 3 and stops 3 samples before the end.
  for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, offset); i < size && i - offset < size; ++i) {
    samples[static_cast<std::size_t>(i)] +=
        static_cast<float>(copy.level * original[static_cast<std::size_t>(i - offset)]);
  }
}

}  // namespace

void ApplyTapeEffects(std::span<float> samples, double sample_rate, const TapeEffects& effects) {
  // Splices run in list order, so a start time refers to the tape as already shortened by the
  // splices listed before it.
  for (const Splice& splice : effects.splices) ApplySplice(samples, sample_rate, splice);
  if (!effects.print_through.empty()) {
    // One snapshot serves all the copies; reading from samples instead would make later copies
    // repeat the earlier ones.
    const std::vector<float> original(samples.begin(), samples.end());
    for (const PrintThrough& copy : effects.print_through) {
      AddPrintThrough(samples, original, sample_rate, copy);
    }
  }
  for (const DropOut& drop_out : effects.drop_outs) ApplyDropOut(samples, sample_rate, drop_out);
  for (const CrackleBurst& burst : effects.crackle_bursts) {
    const std::size_t first = SampleAt(burst.start_seconds, sample_rate, samples.size());
    const std::size_t last =
        SampleAt(burst.start_seconds + burst.seconds, sample_rate, samples.size());
    AddClicks(samples.subspan(first, last - first), sample_rate, burst.clicks, burst.amplitude,
              burst.seed);
  }
  if (effects.high_pass_hz > 0) FirstOrder(samples, sample_rate, effects.high_pass_hz, true);
  if (effects.low_pass_hz > 0) FirstOrder(samples, sample_rate, effects.low_pass_hz, false);
  if (effects.clip_high > 0 || effects.clip_low > 0) {
    // A side without a limit becomes infinite, so the clamp leaves it alone.
    const float high = effects.clip_high > 0 ? static_cast<float>(effects.clip_high) : INFINITY;
    const float low = effects.clip_low > 0 ? static_cast<float>(-effects.clip_low) : -INFINITY;
    for (float& sample : samples) sample = std::clamp(sample, low, high);
  }
  if (effects.hum_level != 0) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] +=
          static_cast<float>(effects.hum_level * std::sin(2 * std::numbers::pi * effects.hum_hz *
                                                          static_cast<double>(i) / sample_rate));
    }
  }
  if (effects.white_noise > 0) {
    const auto noise = WhiteNoise(samples.size(), effects.white_noise, effects.seed);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += noise[i];
  }
  if (effects.pink_noise > 0) {
    // A different seed keeps the pink noise from being built on the same draws as the white noise.
    const auto noise = PinkNoise(samples.size(), effects.pink_noise, sample_rate, effects.seed + 1);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += noise[i];
  }
  const double sign = effects.inverted ? -1.0 : 1.0;
  // For 8 bits this is 128: values round to steps of 1/128 between -128 and 127, so an input of
  // 1.0 comes out as 127/128.
  const double full_scale =
      effects.quantize_bits > 0 ? std::ldexp(1.0, effects.quantize_bits - 1) : 0.0;
  for (float& sample : samples) {
    // The polarity flips before the offset is added, so the offset keeps its sign; the level then
    // scales both.
    double value = (sign * sample + effects.dc_offset) * effects.level;
    if (full_scale > 0) {
      value = std::clamp(std::round(value * full_scale), -full_scale, full_scale - 1) / full_scale;
    }
    sample = static_cast<float>(value);
  }
}

std::vector<float> WhiteNoise(std::size_t count, double sigma, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, sigma);
  std::vector<float> noise(count);
  for (float& sample : noise) sample = static_cast<float>(gauss(random));
  return noise;
}

std::vector<float> PinkNoise(std::size_t count, double sigma, double sample_rate,
                             std::uint32_t seed) {
  // White noise through a bank of one-pole low-passes an octave apart: their sum falls by about
  // 3 dB per octave from 20 Hz to the top of the band.
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<double> poles;
  std::vector<double> states;
  // At 44100 Hz the corners run from 20 to 20480 Hz, which makes 11 poles.
  for (double corner = 20; corner < sample_rate / 2; corner *= 2) {
    poles.push_back(std::exp(-2 * std::numbers::pi * corner / sample_rate));
    states.push_back(0);
  }
  std::vector<double> raw(count);
  double power = 0;
  for (double& value : raw) {
    const double white = gauss(random);
    value = 0;
    for (std::size_t p = 0; p < poles.size(); ++p) {
      // Each pole's output is scaled so that it carries the same power per octave.
      states[p] = poles[p] * states[p] + (1 - poles[p]) * white;
      value += states[p] / std::sqrt(1 - poles[p]);
    }
    power += value * value;
  }
  // Scales by the power measured in this run, so the result's RMS is sigma however the draws fell:
  // a raw RMS of 2 with sigma 0.1 gives 0.05. Zero count or power gives scale 0 instead of a
  // division by zero.
  const double scale = count > 0 && power > 0 ? sigma / std::sqrt(power / count) : 0;
  std::vector<float> noise(count);
  for (std::size_t i = 0; i < count; ++i) noise[i] = static_cast<float>(raw[i] * scale);
  return noise;
}

std::vector<float> SineSweep(std::size_t count, double sample_rate, double from_hz, double to_hz,
                             double amplitude) {
  std::vector<float> sweep(count);
  const double seconds = static_cast<double>(count) / sample_rate;
  // Chosen so that from_hz * exp(growth * seconds) equals to_hz: 20 to 20000 Hz in 2 s gives
  // ln(1000) / 2, about 3.45 per second. Both frequencies must be positive and must differ, as the
  // phase is divided by growth.
  const double growth = std::log(to_hz / from_hz) / seconds;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    // The phase is the integral of from_hz * exp(growth * t).
    const double phase = 2 * std::numbers::pi * from_hz * (std::exp(growth * t) - 1) / growth;
    sweep[i] = static_cast<float>(amplitude * std::sin(phase));
  }
  return sweep;
}

void AddClicks(std::span<float> samples, double sample_rate, int count, double amplitude,
               std::uint32_t seed) {
  // Without this, size() - 1 would wrap round to the largest index.
  if (samples.empty()) return;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> where(0, samples.size() - 1);
  // The time constant is 0.3 ms. At 44100 Hz that is 13.23 samples, a factor of about 0.927 per
  // sample.
  const double decay = std::exp(-1.0 / (0.0003 * sample_rate));
  for (int c = 0; c < count; ++c) {
    const std::size_t at = where(random);
    double value = (random() & 1) != 0 ? amplitude : -amplitude;
    // Stops once the click has fallen to a thousandth of its amplitude, or at the end of the span,
    // which cuts the tail short. Clicks that overlap add up.
    for (std::size_t i = at; i < samples.size() && std::abs(value) > amplitude * 1e-3; ++i) {
      samples[i] += static_cast<float>(value);
      value *= decay;
    }
  }
}

}  // namespace taperix::synth
