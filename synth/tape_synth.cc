/*
 * Makes recordings of given bytes, with chosen speed, tones, level and noise. Layout turns the
 * bytes into a list of tone and silence segments at normal speed, SynthesizeSamples plays that
 * list into 8-bit samples, MakeWaveFile puts a header before them and WriteFileBytes stores the
 * result; WriteRecording runs the whole chain. Header fields can be overridden one by one, so that
 * a file may contradict its own contents.
 */
#include "synth/tape_synth.h"

#include <algorithm>
#include <bit>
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

// A 1 is eight cycles of the high tone, a 0 four of the low one. At 2400 and 1200 Hz both last
// 1/300 s; other tone pairs can give the two bits different lengths.
void AppendBit(std::vector<Segment>& segments, bool one, const SynthOptions& options) {
  if (one) {
    segments.push_back({options.high_hz, 8.0 / options.high_hz});
  } else {
    segments.push_back({options.low_hz, 4.0 / options.low_hz});
  }
}

// Twelve bits per byte, data bits from the lowest up.
void AppendFrame(std::vector<Segment>& segments, std::uint8_t byte, const SynthOptions& options) {
  AppendBit(segments, false, options);  // start bit
  for (int bit = 0; bit < 8; ++bit) AppendBit(segments, (byte >> bit) & 1u, options);
  // Even parity makes the count of ones even: 0x07 has three, so the bit is 1, and with odd_parity
  // it is 0.
  AppendBit(segments, ((std::popcount(byte) & 1) != 0) != options.odd_parity, options);
  AppendBit(segments, true, options);  // two stop bits
  AppendBit(segments, true, options);
}

// Whole cycles of the tone that fit the given time, at least one.
double WholeCycles(double hz, double seconds) {
  // For example, 2400 Hz for 0.0001 s is 0.24 cycles, which rounds to 0 and is raised to 1.
  return std::max(1.0, std::round(hz * seconds));
}

// The two silences are added even at zero length, so the list is never empty and SynthesizeSamples
// can index it without a check.
std::vector<Segment> Layout(std::span<const std::uint8_t> bytes, const SynthOptions& options) {
  std::vector<Segment> segments;
  segments.push_back({0.0, options.leading_silence_seconds});
  // Zero has to be tested here, since WholeCycles would still give one cycle.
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

// Lowest byte first, and bits above the given width are dropped: 0x1234 in 2 bytes gives 34 12.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

std::vector<std::uint8_t> SynthesizeSamples(std::span<const std::uint8_t> bytes,
                                             const SynthOptions& options) {
  // These values are divided by here or in Layout, so they are checked before any segment is
  // built.
  if (options.speed <= 0 || options.sample_rate == 0 || options.high_hz <= 0 ||
      options.low_hz <= 0) {
    throw std::invalid_argument("speed, sample rate and tones must be positive");
  }
  const std::vector<Segment> segments = Layout(bytes, options);
  double total_seconds = 0;
  // Segments hold lengths at normal speed; a tape played at 1.25 takes 0.8 of that time.
  for (const Segment& segment : segments) total_seconds += segment.seconds / options.speed;

  const double rate = options.sample_rate;
  const auto sample_count = static_cast<std::size_t>(std::ceil(total_seconds * rate));
  std::vector<std::uint8_t> samples;
  samples.reserve(sample_count);

  // Seeded from the options, so the same options and bytes give the same samples again with the
  // same library.
  std::mt19937 random(options.noise_seed);
  // The distribution needs a deviation above 0; the 1.0 only satisfies that, as nothing is drawn
  // when noise is off.
  std::normal_distribution<double> gauss(0.0, options.noise > 0 ? options.noise : 1.0);

  std::size_t index = 0;
  double segment_start = 0;  // seconds, at playback speed
  for (std::size_t k = 0; k < sample_count; ++k) {
    const double t = static_cast<double>(k) / rate;
    // A loop, not a single test, because a segment of zero length or shorter than a sample may be
    // passed over whole. The last segment is never left, even if rounding puts t past its end.
    while (index + 1 < segments.size() &&
           t >= segment_start + segments[index].seconds / options.speed) {
      segment_start += segments[index].seconds / options.speed;
      ++index;
    }
    const Segment& segment = segments[index];
    double value = 128.0 + options.dc_offset;
    // Every segment holds whole cycles, so restarting the phase at each one keeps it continuous.
    if (segment.hz > 0) {
      // Speed raises the pitch as it shortens the segment: 2400 Hz at 1.25 sounds as 3000 Hz, and
      // the number of cycles stays the same.
      const double phase = 2.0 * std::numbers::pi * segment.hz * options.speed * (t - segment_start);
      value += options.amplitude * std::sin(phase);
    }
    if (options.noise > 0) value += gauss(random);
    // Silence sits at 128; peaks beyond the 8-bit range are clipped, so 128 + 150 becomes 255
    // instead of wrapping round.
    samples.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
  }
  return samples;
}

std::vector<std::uint8_t> MakeWaveFile(std::span<const std::uint8_t> samples,
                                       const WaveFormat& format) {
  // A format chunk longer than this is not padded out: such a header exists to be broken.
  constexpr std::uint32_t kMaxPaddedFmtSize = 1u << 20;

  std::vector<std::uint8_t> fmt;
  PutLe(fmt, format.format_tag, 2);
  PutLe(fmt, format.channels, 2);
  PutLe(fmt, format.sample_rate, 4);
  PutLe(fmt, format.byte_rate.value_or(format.sample_rate * format.channels *
                                       format.bits_per_sample / 8u),
        4);
  PutLe(fmt, format.block_align.value_or(
                 static_cast<std::uint16_t>(format.channels * format.bits_per_sample / 8u)),
        2);
  PutLe(fmt, format.bits_per_sample, 2);
  // The fields above make 16 bytes. A smaller fmt_size cuts fields off, a larger one adds zeros,
  // and one above the limit leaves the 16 bytes as they are.
  if (format.fmt_size < fmt.size()) {
    fmt.resize(format.fmt_size);
  } else if (format.fmt_size <= kMaxPaddedFmtSize) {
    fmt.resize(format.fmt_size, 0);
  }

  std::vector<std::uint8_t> out;
  // RIFF header 12, two chunk headers of 8, then the contents: 16 format bytes and 100 samples
  // give 144, and a default riff_size of 136, which leaves out the first 8 bytes.
  const std::size_t length = 12 + 8 + fmt.size() + 8 + samples.size();
  out.reserve(length);
  PutTag(out, "RIFF");
  PutLe(out, format.riff_size.value_or(static_cast<std::uint32_t>(length - 8)), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  // Writes the size asked for, which differs from fmt.size() when the padding was refused.
  PutLe(out, format.fmt_size, 4);
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutTag(out, "data");
  PutLe(out, format.data_size.value_or(static_cast<std::uint32_t>(samples.size())), 4);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

void WriteFileBytes(const std::filesystem::path& file_name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(file_name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, so that an error in writing out the last buffered bytes is seen too.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file_name.string());
}

void WriteRecording(const std::filesystem::path& file_name, std::span<const std::uint8_t> bytes,
                    const SynthOptions& options) {
  const auto samples = SynthesizeSamples(bytes, options);
  WriteFileBytes(file_name, MakeWaveFile(samples));
}

}  // namespace taperix::synth
