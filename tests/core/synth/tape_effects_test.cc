/*
 * Measures each tape effect on a signal simple enough that the result can be worked out by hand.
 * With builds a TapeEffects from the defaults and the one change a test makes, ApplyTapeEffects
 * alters the samples in place, and Tone, Rms or a look at single samples measures the outcome.
 * Sines show filters and levels, a ramp shows where samples move, and silence or a single pulse
 * shows what an effect adds. Noise and the sweep come from functions of their own and are judged
 * by level, spectrum and crossings.
 */
#include "synth/tape_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace taperix::synth {
namespace {

constexpr double kRate = 44100;

std::vector<float> Sine(double hz, double seconds = 1.0) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / kRate));
  }
  return samples;
}

// Amplitude and phase of a tone over the second half of the samples (the filters have settled).
std::complex<double> Tone(const std::vector<float>& samples, double hz) {
  std::complex<double> sum = 0;
  // For a one-second signal this leaves half a second, which holds whole cycles of the tones
  // measured here, such as 150 at 300 Hz. A part cycle would blur both amplitude and phase.
  const std::size_t from = samples.size() / 2;
  for (std::size_t i = from; i < samples.size(); ++i) {
    sum += static_cast<double>(samples[i]) *
           std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
  }
  // The index i counts from the start of the signal, not of the half, so phases of two signals of
  // equal length can be compared.
  return 2.0 * sum / static_cast<double>(samples.size() - from);
}

// Effects with the changes the caller makes.
template <typename Change>
TapeEffects With(Change change) {
  TapeEffects effects;
  change(effects);
  return effects;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(TapeEffects, FirstOrderBandLimitsAtTheirCornerHalveThePowerAndTurnThePhase) {
  const std::complex<double> clean = Tone(Sine(300), 300);
  auto high_passed = Sine(300);
  ApplyTapeEffects(high_passed, kRate, With([](auto& e) { e.high_pass_hz = 300; }));
  // Dividing by the tone of the untouched sine cancels its own amplitude and phase, which leaves
  // the response of the filter alone.
  const std::complex<double> high = Tone(high_passed, 300) / clean;
  EXPECT_NEAR(std::abs(high), std::sqrt(0.5), 0.01);
  EXPECT_NEAR(std::arg(high), std::numbers::pi / 4, 0.02);  // a high-pass leads

  auto low_passed = Sine(3000);
  ApplyTapeEffects(low_passed, kRate, With([](auto& e) { e.low_pass_hz = 3000; }));
  const std::complex<double> low = Tone(low_passed, 3000) / Tone(Sine(3000), 3000);
  EXPECT_NEAR(std::abs(low), std::sqrt(0.5), 0.01);
  EXPECT_NEAR(std::arg(low), -std::numbers::pi / 4, 0.02);
}

TEST(TapeEffects, ClippingHumOffsetPolarityLevelAndQuantisation) {
  auto samples = Sine(1000);
  ApplyTapeEffects(samples, kRate, With([](auto& e) {
                     e.clip_high = 1.0 / 3;
                     e.dc_offset = 0.5;
                     e.inverted = true;
                     e.level = 0.5;
                   }));
  // Clipped at +1/3, inverted, moved up by 0.5, then halved.
  EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), 0.75, 1e-3);
  // The order of the effects shows in these numbers: -1 to 1/3 after clipping, -1/3 to 1 inverted,
  // 1/6 to 1.5 with the offset, 1/12 to 0.75 at half level. With the level applied before the
  // offset the top would be 1.0.
  EXPECT_NEAR(*std::min_element(samples.begin(), samples.end()), (0.5 - 1.0 / 3) / 2, 1e-6);

  auto hum = std::vector<float>(static_cast<std::size_t>(kRate), 0.0f);
  ApplyTapeEffects(hum, kRate, With([](auto& e) {
                     e.hum_hz = 60;
                     e.hum_level = 0.8;
                   }));
  EXPECT_NEAR(std::abs(Tone(hum, 60)), 0.8, 1e-3);

  auto quantised = Sine(1000);
  ApplyTapeEffects(quantised, kRate, With([](auto& e) {
                     e.level = 0.1;
                     e.quantize_bits = 8;
                   }));
  // Eight bits give steps of 1/128, so each sample times 128 must be a whole number.
  for (float s : quantised) EXPECT_FLOAT_EQ(s * 128, std::round(s * 128));
  // 0.1 lies between steps 12 and 13, so the peak may miss it by up to one step.
  EXPECT_NEAR(*std::max_element(quantised.begin(), quantised.end()), 0.1, 1.0 / 128);
}

TEST(TapeEffects, ADropOutLowersTheLevelForItsTime) {
  auto samples = Sine(2400);
  // The drop-out starts at 0.5 s, lasts 0.04 s and leaves a quarter of the level. The windows
  // below keep 5 ms or more away from its edges, so the test does not fix how steep the edges are.
  ApplyTapeEffects(samples, kRate, With([](auto& e) { e.drop_outs = {{0.5, 0.04, 0.25}}; }));
  auto peak = [&](double from, double to) {
    float m = 0;
    for (auto i = static_cast<std::size_t>(from * kRate); i < to * kRate; ++i) {
      m = std::max(m, std::abs(samples[i]));
    }
    return m;
  };
  EXPECT_NEAR(peak(0.3, 0.49), 1.0, 1e-3);
  EXPECT_NEAR(peak(0.505, 0.535), 0.25, 1e-3);
  EXPECT_NEAR(peak(0.55, 0.7), 1.0, 1e-3);
}

// A ramp of sample numbers shows where each sample went.
std::vector<float> Ramp(std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(i);
  return samples;
}

TEST(TapeEffects, ASpliceTakesOutItsTimeAndFillsTheEndWithSilence) {
  constexpr double kSlow = 1000;  // samples per second, so that seconds map to round samples
  auto samples = Ramp(100);
  ApplyTapeEffects(samples, kSlow, With([](auto& e) { e.splices = {{0.040, 0.010}}; }));
  // Samples 40 to 49 are cut out and the rest moves up by ten, so sample 50 lands at 40 and 99 at
  // 89. The length stays 100, with zeros in the last ten places.
  EXPECT_EQ(samples[39], 39);
  EXPECT_EQ(samples[40], 50);
  EXPECT_EQ(samples[89], 99);
  EXPECT_EQ(samples[90], 0);
  EXPECT_EQ(samples[99], 0);
}

TEST(TapeEffects, PrintThroughAddsAFaintCopyEarlierAndLater) {
  constexpr double kSlow = 1000;
  std::vector<float> samples(100, 0.0f);
  samples[50] = 1.0f;
  // Each copy has a shift in seconds and a level. A positive shift puts the copy later, at 50 +
  // 20, and a negative one earlier, at 50 - 30.
  ApplyTapeEffects(samples, kSlow,
                   With([](auto& e) { e.print_through = {{0.020, 0.1}, {-0.030, 0.05}}; }));
  EXPECT_FLOAT_EQ(samples[50], 1.0f);
  EXPECT_FLOAT_EQ(samples[70], 0.1f);
  EXPECT_FLOAT_EQ(samples[20], 0.05f);
  // The squares add up to 1 + 0.01 + 0.0025. A copy made of another copy would raise the sum, so
  // this also shows that nothing else was added.
  EXPECT_FLOAT_EQ(static_cast<float>(Rms(samples) * Rms(samples) * 100), 1.0125f);
}

TEST(TapeEffects, ACrackleBurstStaysInItsTime) {
  std::vector<float> samples(static_cast<std::size_t>(kRate), 0.0f);
  ApplyTapeEffects(samples, kRate,
                   With([](auto& e) { e.crackle_bursts = {{0.5, 0.05, 30, 2.0, 3}}; }));
  const auto first = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0; });
  // The input was silent, so a sample other than zero comes from a click. Without one the
  // positions below would mean nothing.
  ASSERT_NE(first, samples.end());
  EXPECT_GE(first - samples.begin(), static_cast<std::ptrdiff_t>(0.5 * kRate));
  // The last click starts before the burst ends and dies away within a few milliseconds.
  const auto last = std::find_if(samples.rbegin(), samples.rend(), [](float s) { return s != 0; });
  // Counts the samples up to and including the last one that is not zero. The burst ends at 0.55
  // s, which leaves 10 ms for the last click to die away.
  EXPECT_LE(samples.rend() - last, static_cast<std::ptrdiff_t>(0.56 * kRate));
  EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1.5f);
}

TEST(TapeEffects, NoiseHasItsLevelItsColourAndItsSeed) {
  const auto white = WhiteNoise(200000, 0.6, 1);
  EXPECT_NEAR(Rms(white), 0.6, 0.01);
  EXPECT_EQ(white, WhiteNoise(200000, 0.6, 1));
  EXPECT_NE(white, WhiteNoise(200000, 0.6, 2));

  const auto pink = PinkNoise(1 << 18, 0.3, kRate, 3);
  EXPECT_NEAR(Rms(pink), 0.3, 0.01);
  // Pink noise holds the same power in every octave: compare 200-400 Hz with 4-8 kHz.
  auto octave_power = [&](double from) {
    double power = 0;
    // Steps of 2 percent spread about 35 probes evenly over the octave on a logarithmic scale, so
    // each stands for a band as wide as its share of hz.
    for (double hz = from; hz < 2 * from; hz *= 1.02) {
      std::complex<double> sum = 0;
      for (std::size_t i = 0; i < pink.size(); i += 1) {
        sum += static_cast<double>(pink[i]) *
               std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
      }
      power += std::norm(sum) * hz;  // density times bandwidth, which grows with hz
    }
    return power;
  };
  const double ratio = octave_power(200) / octave_power(4000);
  // White noise would give about 1/20 here, the ratio of the two bandwidths. The wide limits allow
  // for the scatter of single probes.
  EXPECT_GT(ratio, 0.5);
  EXPECT_LT(ratio, 2.0);
}

TEST(TapeEffects, ASweepPassesThroughItsFrequencies) {
  const auto sweep = SineSweep(static_cast<std::size_t>(kRate), kRate, 100, 10000, 1.0);
  // Upward crossings in the first and the last tenth: about 100 * 1.58 and 10000 / 1.58 per
  // second on an exponential sweep.
  auto crossings = [&](std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += sweep[i - 1] < 0 && sweep[i] >= 0;
    // The ranges last a tenth of a second, so ten times the count is a rate per second, in steps
    // of 10.
    return n * 10;
  };
  // The sweep grows a hundredfold in one second, so 1.58 times per tenth. The first tenth runs
  // from 100 to 158 Hz with its middle near 126, the last from about 6310 to 10000 Hz with its
  // middle near 8000.
  EXPECT_NEAR(crossings(0, sweep.size() / 10), 126, 20);
  EXPECT_NEAR(crossings(sweep.size() * 9 / 10, sweep.size()), 8000, 300);
}

}  // namespace
}  // namespace taperix::synth
