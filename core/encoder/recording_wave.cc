/*
 * Turns the bytes of a finished block into a WAVE file in memory along one of two paths. The 8-bit
 * 11025 Hz case goes through the integer synthesizer; the rest are synthesized as floats, which
 * are then copied as they are or rounded to integers by PutInteger. Both paths take their settings
 * from SynthOptionsFor, so the same level and lead-in checks apply to each.
 */
#include "encoder/recording_wave.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "format/tones.h"
#include "synth/signal_synth.h"
#include "synth/tape_synth.h"
#include "wave/wave_writer.h"

namespace taperix::encoder {
namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;

// A float in -1..1 as a little-endian integer of the given width, full scale at 2^(bits-1) - 1.
void PutInteger(float sample, int bytes, std::vector<std::uint8_t>& out) {
  // At 2 bytes full scale is 32767, so -1 becomes -32767 and -32768 is never written. At 1 byte it
  // is 127, and the shift by 128 below gives 1 to 255 around 128.
  const double full_scale = std::ldexp(1.0, bytes * 8 - 1) - 1.0;
  auto value = static_cast<std::int64_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * full_scale));
  if (bytes == 1) value += 128;  // 8-bit WAVE samples are unsigned
  // Low byte first, as WAVE requires. The shift keeps the sign, so -2 at 2 bytes comes out as FE
  // FF.
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

}  // namespace

std::vector<std::uint8_t> RecordingWave(std::span<const std::uint8_t> bytes,
                                        const EncodeOptions& options, std::uint32_t sample_rate,
                                        SampleBits bits) {
  if (sample_rate < format::kMinSampleRate || sample_rate > format::kMaxSampleRate) {
    throw std::invalid_argument("the sample rate must lie between 8000 and 192000 Hz");
  }
  const synth::SynthOptions synth = SynthOptionsFor(options);
  if (sample_rate == 11025 && bits == SampleBits::k8) {
    return wave::MakeWaveFile(synth::SynthesizeSamples(bytes, synth));
  }
  synth::SignalOptions signal;
  signal.sample_rate = sample_rate;
  signal.high_hz = synth.high_hz;
  signal.low_hz = synth.low_hz;
  // Level 100 becomes about 0.787, which PutInteger at 8 bits scales by 127 back to 100 units from
  // the mid level.
  signal.amplitude = options.level / 127.0;
  signal.lead_in_seconds = synth.lead_in_seconds;
  signal.parity = synth.parity;
  const std::vector<float> samples = synth::SynthesizeSignal(bytes, signal).samples;

  wave::WaveFormat format;
  format.sample_rate = sample_rate;
  std::vector<std::uint8_t> data;
  if (bits == SampleBits::kFloat) {
    format.format_tag = kTagFloat;
    format.bits_per_sample = 32;
    data.resize(samples.size() * sizeof(float));
    // WAVE floats are little-endian, as is every machine this is built for.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(data.data(), samples.data(), data.size());
  } else {
    // 24-bit samples are packed into three bytes, with no padding byte.
    const int width = bits == SampleBits::k8 ? 1 : bits == SampleBits::k16 ? 2 : 3;
    format.bits_per_sample = static_cast<std::uint16_t>(width * 8);
    format.format_tag = kTagPcm;
    data.reserve(samples.size() * static_cast<std::size_t>(width));
    for (const float sample : samples) PutInteger(sample, width, data);
  }
  return wave::MakeWaveFile(data, format);
}

}  // namespace taperix::encoder
