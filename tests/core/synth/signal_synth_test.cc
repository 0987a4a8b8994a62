/*
 * Checks synthesized tape signals against the positions they report for themselves.
 * SynthesizeSignal returns samples together with the place of the lead-in and of each frame, and
 * FrameBits uses those places to cut a frame into twelve bits and measure the tones in each. A
 * test thus fails both when the sound is wrong and when the reported place is. The last test lays
 * programs and gaps on one tape and expects the positions of a lone signal, moved by what comes
 * before it.
 */
#include "synth/signal_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "synth/tape_builder.h"

namespace taperix::synth {
namespace {

// The amplitude of a tone over samples [from, to), by correlation: independent of phase.
double ToneAmplitude(const std::vector<float>& samples, std::int64_t from, std::int64_t to,
                     double hz, double rate) {
  std::complex<double> sum = 0;
  for (std::int64_t k = from; k < to; ++k) {
    sum += static_cast<double>(samples[static_cast<std::size_t>(k)]) *
           std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(k) / rate);
  }
  // A sine of amplitude A adds up to about A / 2 per sample here, so twice the mean gives A back.
  // The range must not be empty.
  return 2 * std::abs(sum) / static_cast<double>(to - from);
}

// The twelve bits of a frame read back by which tone fills each twelfth of its samples.
std::vector<bool> FrameBits(const SynthesizedSignal& signal, std::size_t frame,
                            const SignalOptions& options, double tone_factor) {
  const FramePlace& place = signal.frames[frame];
  // last_sample belongs to the frame, hence the + 1. The bit length stays a fraction: at 32000 Hz
  // and 300 bits per second it is 106.67 samples.
  const double bit = static_cast<double>(place.last_sample + 1 - place.first_sample) / 12;
  std::vector<bool> bits;
  for (int k = 0; k < 12; ++k) {
    // Both edges are rounded from the start of the frame, not from the bit before, so rounding
    // errors do not add up and neighbouring bits share an edge.
    const auto from = place.first_sample + std::llround(k * bit);
    const auto to = place.first_sample + std::llround((k + 1) * bit);
    // A bit is 1 when the high tone is the stronger one. A tape at another speed shifts both
    // tones, so they are looked for at their frequency times tone_factor.
    bits.push_back(ToneAmplitude(signal.samples, from, to, options.high_hz * tone_factor,
                                 options.sample_rate) > ToneAmplitude(signal.samples, from, to,
                                                                      options.low_hz * tone_factor,
                                                                      options.sample_rate));
  }
  return bits;
}

TEST(SignalSynth, FramesHoldTheirBitsWhereTheyArePlaced) {
  const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0xA5, 0x2B, 0x01, 0x80};
  for (format::ParitySense parity : {format::ParitySense::kEven, format::ParitySense::kOdd}) {
    for (double speed : {0.85, 1.0, 1.15}) {
      SignalOptions options;
      options.sample_rate = 32000;
      options.parity = parity;
      options.motion.speed = speed;
      const SynthesizedSignal signal = SynthesizeSignal(bytes, options);
      ASSERT_EQ(signal.frames.size(), bytes.size());
      // Twelve bits of eight high-tone cycles each. With a high tone of 2400 Hz that is 1280
      // samples at normal speed, and about 1113 at speed 1.15, since a faster tape is shorter.
      const double frame_samples = 12 * 8 / options.high_hz * options.sample_rate / speed;
      EXPECT_NEAR(static_cast<double>(signal.lead_in_last - signal.lead_in_first + 1),
                  options.lead_in_seconds * options.sample_rate / speed, 2);
      EXPECT_EQ(signal.frames[0].first_sample, signal.lead_in_last + 1);
      for (std::size_t f = 0; f < bytes.size(); ++f) {
        const FramePlace& place = signal.frames[f];
        EXPECT_NEAR(static_cast<double>(place.last_sample + 1 - place.first_sample), frame_samples,
                    1);
        // Frames follow each other without a gap or an overlap, so the rounding of one frame's end
        // is also the start of the next.
        if (f > 0) {
          EXPECT_EQ(place.first_sample, signal.frames[f - 1].last_sample + 1);
        }
        // The order on tape is a 0 start bit, the data from the lowest bit up, parity, and two
        // stop bits of 1. For 0x2B with even parity this gives 0 11010100 0 11.
        std::vector<bool> want = {false};
        for (int bit = 0; bit < 8; ++bit) want.push_back(((bytes[f] >> bit) & 1) != 0);
        want.push_back(format::ParityBitOf(bytes[f], parity));
        want.insert(want.end(), {true, true});
        EXPECT_EQ(FrameBits(signal, f, options, speed), want) << "frame " << f;
      }
    }
  }
}

TEST(SignalSynth, ParityAndBrokenFrames) {
  SignalOptions options;
  // Both lists hold frame numbers. Frame 0 gets a bad stop bit but keeps its right parity, and
  // frame 1 the other way round, so the test also shows that neither fault spreads to the other
  // frame.
  options.wrong_parity = {1};
  options.wrong_stop = {0};
  const std::vector<std::uint8_t> bytes = {0x03, 0x03};
  const SynthesizedSignal signal = SynthesizeSignal(bytes, options);
  const std::vector<bool> first = FrameBits(signal, 0, options, 1);
  const std::vector<bool> second = FrameBits(signal, 1, options, 1);
  EXPECT_FALSE(first[11]);
  EXPECT_FALSE(first[9]);  // 0x03 has an even number of ones
  EXPECT_TRUE(second[11]);
  EXPECT_TRUE(second[9]);
}

TEST(SignalSynth, WowAndFlutterSwingTheBitLength) {
  SignalOptions options;
  options.lead_in_seconds = 0.2;
  options.motion.wow_depth = 0.02;
  options.motion.wow_hz = 0.5;
  const std::vector<std::uint8_t> bytes(60, 0x55);  // 60 frames: 2.4 s, more than a wow cycle
  const SynthesizedSignal signal = SynthesizeSignal(bytes, options);
  double shortest = 1e9, longest = 0;
  for (const FramePlace& place : signal.frames) {
    const auto length = static_cast<double>(place.last_sample + 1 - place.first_sample);
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  const double nominal = 12 * 8 / 2400.0 * options.sample_rate;
  // Length goes with the inverse of speed: a depth of 0.02 swings the speed between 0.98 and 1.02,
  // so the longest frame comes where the tape is slowest.
  EXPECT_NEAR(longest / nominal, 1 / 0.98, 0.003);
  EXPECT_NEAR(shortest / nominal, 1 / 1.02, 0.003);
}

TEST(SignalSynth, TheSameOptionsGiveTheSameSamples) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  SignalOptions options;
  options.sample_rate = 8000;
  options.motion.flutter_depth = 0.005;
  EXPECT_EQ(SynthesizeSignal(bytes, options).samples, SynthesizeSignal(bytes, options).samples);
  // Lengths are divided by the speed, so zero has no meaningful result and must be refused with an
  // exception.
  options.motion.speed = 0;
  EXPECT_THROW(SynthesizeSignal(bytes, options), std::invalid_argument);
}

TEST(TapeBuilder, PlacesEachProgramInTheWholeTape) {
  TapeBuilder tape(11025);
  const std::vector<std::uint8_t> bytes = {7, 8, 9};
  tape.AddGap(1.0, 0.1, 2, 0.5, 1);
  tape.AddProgram(bytes, {});
  tape.AddGap(0.5, 0.1, 2, 0.5, 2);
  tape.AddProgram(bytes, {});
  ASSERT_EQ(tape.programs().size(), 2u);
  SignalOptions options;
  options.sample_rate = 11025;
  const SynthesizedSignal alone = SynthesizeSignal(bytes, options);
  // The second program starts after one second of gap, the whole first signal, and half a second
  // of gap. Half of 11025 is 5512.5, which the tape rounds up to 5513.
  const std::int64_t second = 11025 + static_cast<std::int64_t>(alone.samples.size()) + 5513;
  EXPECT_EQ(tape.programs()[0].frames[2].first_sample, 11025 + alone.frames[2].first_sample);
  EXPECT_EQ(tape.programs()[1].lead_in_first, second + alone.lead_in_first);
  EXPECT_EQ(tape.samples().size(), static_cast<std::size_t>(second) + alone.samples.size());
}

}  // namespace
}  // namespace taperix::synth
