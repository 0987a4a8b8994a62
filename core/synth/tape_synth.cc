/*
 * Turns bytes into a two-tone signal of unsigned 8-bit samples and stores it as a WAV file. Layout
 * first writes the whole recording down as a list of segments at normal speed: silence, lead-in,
 * frames, trailer, silence. SynthesizeSamples then walks that list once, sample by sample, and
 * applies speed, offset, noise and clamping. WriteRecording chains the synthesis, the WAV wrapping
 * and the file write. No state outlives a call, and the noise generator is seeded anew in each
 * one.
 */
#include "synth/tape_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace taperix::synth {
namespace {

// A stretch of the signal: whole cycles of one tone, or silence.
struct Segment {
  double hz;       // 0 for silence
  double seconds;  // length at normal speed
};

// The length is a cycle count divided by the bit's own tone, so the cycles stay whole for any pair
// of tones. With tones of 2400 and 1200 Hz both bits last 1/300 s; other ratios give bits of
// unequal length.
void AppendBit(std::vector<Segment>& segments, bool one, const SynthOptions& options) {
  if (one) {
    segments.push_back({options.high_hz, 8.0 / options.high_hz});
  } else {
    segments.push_back({options.low_hz, 4.0 / options.low_hz});
  }
}

void AppendFrame(std::vector<Segment>& segments, std::uint8_t byte, const SynthOptions& options) {
  const std::uint16_t bits = format::FrameBits(byte, options.parity);
  for (int bit = 0; bit < format::kFrameBits; ++bit) {
    AppendBit(segments, ((bits >> bit) & 1u) != 0, options);
  }
}

// Whole cycles of the tone that fit the given time, at least one.
double WholeCycles(double hz, double seconds) { return std::max(1.0, std::round(hz * seconds)); }

std::vector<Segment> Layout(std::span<const std::uint8_t> bytes, const SynthOptions& options) {
  std::vector<Segment> segments;
  segments.push_back({0.0, options.leading_silence_seconds});
  // A zero length has to skip the segment here, because WholeCycles would still return one cycle.
  if (options.lead_in_seconds > 0) {
    segments.push_back(
        {options.high_hz, WholeCycles(options.high_hz, options.lead_in_seconds) / options.high_hz});
  }
  for (std::uint8_t byte : bytes) AppendFrame(segments, byte, options);
  if (options.trailer_seconds > 0) {
    segments.push_back(
        {options.high_hz, WholeCycles(options.high_hz, options.trailer_seconds) / options.high_hz});
  }
  segments.push_back({0.0, options.trailing_silence_seconds});
  return segments;
}

}  // namespace

std::vector<std::uint8_t> SynthesizeSamples(std::span<const std::uint8_t> bytes,
                                            const SynthOptions& options) {
  if (options.speed <= 0 || options.sample_rate == 0 || options.high_hz <= 0 ||
      options.low_hz <= 0) {
    throw std::invalid_argument("speed, sample rate and tones must be positive");
  }
  const std::vector<Segment> segments = Layout(bytes, options);
  double total_seconds = 0;
  for (const Segment& segment : segments) total_seconds += segment.seconds / options.speed;

  const double rate = options.sample_rate;
  // Rounded up so that a last partial sample period still gets a sample: 0.5 s at 11025 gives
  // 5512.5, so 5513 samples.
  const auto sample_count = static_cast<std::size_t>(std::ceil(total_seconds * rate));
  std::vector<std::uint8_t> samples;
  samples.reserve(sample_count);

  std::mt19937 random(options.noise_seed);
  // The distribution requires a positive deviation; the 1.0 only satisfies that, since nothing is
  // drawn without noise.
  std::normal_distribution<double> gauss(0.0, options.noise > 0 ? options.noise : 1.0);

  std::size_t index = 0;
  double segment_start = 0;  // seconds, at playback speed
  for (std::size_t k = 0; k < sample_count; ++k) {
    const double t = static_cast<double>(k) / rate;
    // A loop, not a single test, so that segments shorter than a sample period, such as a silence
    // of 0 s, are stepped over. The index bound keeps rounding at the end from running past the
    // last segment.
    while (index + 1 < segments.size() &&
           t >= segment_start + segments[index].seconds / options.speed) {
      segment_start += segments[index].seconds / options.speed;
      ++index;
    }
    const Segment& segment = segments[index];
    double value = 128.0 + options.dc_offset;
    // Every segment holds whole cycles, so restarting the phase at each one keeps it continuous.
    if (segment.hz > 0) {
      const double phase =
          2.0 * std::numbers::pi * segment.hz * options.speed * (t - segment_start);
      value += options.amplitude * std::sin(phase);
    }
    if (options.noise > 0) value += gauss(random);
    // Clamped before narrowing: 128 with offset 50 and a peak of 100 is 278, which becomes 255
    // instead of wrapping to 22.
    samples.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
  }
  return samples;
}

void WriteFileBytes(const std::filesystem::path& file_name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(file_name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the stream is tested only afterwards to catch a failure of that
  // last write.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file_name.string());
}

void WriteRecording(const std::filesystem::path& file_name, std::span<const std::uint8_t> bytes,
                    const SynthOptions& options) {
  // Synthesis comes before the file is opened, so refused options leave an existing file as it
  // was.
  const auto samples = SynthesizeSamples(bytes, options);
  WriteFileBytes(file_name, wave::MakeWaveFile(samples));
}

}  // namespace taperix::synth
