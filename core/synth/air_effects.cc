/*
 * Simulates a recording made through the air by changing a buffer of samples in place.
 * ApplyAirPath runs the stages that are set: the speaker is soft clipping followed by biquad
 * filters, the room an FFT convolution with a generated impulse response, and the capture chain
 * adds talk, hum and hiss before gain control and clipping. Filter and gain state lasts for one
 * call, so a signal must be passed whole, not in pieces. The random parts draw from seeded
 * generators, so the order of the draws is part of the result.
 */
#include "synth/air_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "synth/tape_effects.h"

namespace taperix::synth {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSoundMetresPerSecond = 343;

// A biquad section (RBJ's cookbook forms), run in place.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

  void Run(std::span<float> samples) const {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& sample : samples) {
      const double x = sample;
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      sample = static_cast<float>(y);
    }
  }
};

Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

Biquad HighPass2(double rate, double hz) {
  const double w = 2 * kPi * hz / rate;
  const double alpha = std::sin(w) / std::numbers::sqrt2;  // Q = 1/sqrt(2)
  const double c = std::cos(w);
  return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// The gain is 1 at 0 Hz. hz must stay below half the rate: just beyond it the sine, and with it
// alpha, turns negative and the filter becomes unstable.
Biquad LowPass2(double rate, double hz) {
  const double w = 2 * kPi * hz / rate;
  const double alpha = std::sin(w) / std::numbers::sqrt2;
  const double c = std::cos(w);
  return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Peak(double rate, double hz, double q, double db) {
  const double w = 2 * kPi * hz / rate;
  const double alpha = std::sin(w) / (2 * q);
  // The gain at the centre is a squared, hence 40 and not 20: for 8 dB, a is 1.585 and the peak
  // 2.51 times. Far from the centre the gain returns to 1.
  const double a = std::pow(10.0, db / 40);
  const double c = std::cos(w);
  return Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

// A two-pole resonator of unit gain at its centre, for the formants.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 1;
  double y1 = 0, y2 = 0;

  void Tune(double rate, double hz, double bandwidth_hz) {
    // The pole radius stays below 1 for a positive bandwidth, so the ringing dies out, later for a
    // narrower band. y1 and y2 are left alone: retuning carries the ringing over.
    const double r = std::exp(-kPi * bandwidth_hz / rate);
    a1 = -2 * r * std::cos(2 * kPi * hz / rate);
    a2 = r * r;
    gain = 1 - r;
  }
  double Next(double x) {
    const double y = gain * x - a1 * y1 - a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// In-place radix-2 FFT; inverse without the 1/n.
void Fft(std::vector<std::complex<double>>& a, bool inverse) {
  // The size must be a power of two. The first loop puts the elements in bit-reversed order, j
  // counting with its carry running from the top bit down: with n = 8, i = 1 meets j = 4 and i = 3
  // meets j = 6. Testing i < j swaps each pair once.
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> turn = std::polar(1.0, (inverse ? 2 : -2) * kPi / len);
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= turn;
      }
    }
  }
}

// samples convolved with response (overlap-add), the output as long as the input.
void Convolve(std::span<float> samples, std::span<const float> response) {
  std::size_t size = 1;
  while (size < 2 * response.size()) size <<= 1;
  // A block and its tail just fill the transform, so nothing wraps round to its start: a response
  // of 3 samples gives size 8 and blocks of 6, and 6 + 3 - 1 = 8. The response must hold at least
  // one sample.
  const std::size_t block = size - response.size() + 1;
  std::vector<std::complex<double>> filter(size);
  std::copy(response.begin(), response.end(), filter.begin());
  Fft(filter, false);
  std::vector<double> out(samples.size() + size, 0.0);
  std::vector<std::complex<double>> part(size);
  for (std::size_t at = 0; at < samples.size(); at += block) {
    std::fill(part.begin(), part.end(), 0.0);
    const std::size_t n = std::min(block, samples.size() - at);
    for (std::size_t i = 0; i < n; ++i) part[i] = samples[at + i];
    Fft(part, false);
    for (std::size_t i = 0; i < size; ++i) part[i] *= filter[i];
    Fft(part, true);
    for (std::size_t i = 0; i < size; ++i)
      out[at + i] += part[i].real() / static_cast<double>(size);
  }
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(out[i]);
}

// The RMS of the loudest stretches: the signal's level however much silence surrounds it.
double SignalRms(std::span<const float> samples, double rate) {
  const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(0.05 * rate));
  std::vector<double> powers;
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    double sum = 0;
    for (std::size_t i = at; i < at + window; ++i)
      sum += static_cast<double>(samples[i]) * samples[i];
    powers.push_back(sum / static_cast<double>(window));
  }
  if (powers.empty()) return 0;
  // The 90th percentile of the window powers: of 20 windows, index 18, the second loudest. A
  // signal shorter than one 50 ms window has no powers and counts as level 0.
  const auto high = powers.begin() + static_cast<std::ptrdiff_t>(powers.size() * 9 / 10);
  std::nth_element(powers.begin(), high, powers.end());
  return std::sqrt(*high);
}

}  // namespace

void ApplySmallSpeaker(std::span<float> samples, double sample_rate, const SmallSpeaker& speaker) {
  if (speaker.drive > 1) {
    // Dividing by tanh(drive) keeps a peak of 1 at 1 while smaller values rise: with drive 3, 0.5
    // becomes 0.91. Clipping precedes the filters, so they also shape the harmonics it makes.
    const double norm = std::tanh(speaker.drive);
    for (float& sample : samples) {
      sample = static_cast<float>(std::tanh(speaker.drive * sample) / norm);
    }
  }
  HighPass2(sample_rate, speaker.low_hz).Run(samples);
  if (speaker.high_hz < sample_rate / 2) LowPass2(sample_rate, speaker.high_hz).Run(samples);
  if (speaker.resonance_db != 0) {
    Peak(sample_rate, speaker.resonance_hz, speaker.resonance_q, speaker.resonance_db).Run(samples);
  }
}

std::vector<float> RoomImpulseResponse(double sample_rate, const Room& room) {
  std::mt19937 random(room.seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double direct_delay = room.distance_m / kSoundMetresPerSecond;
  const auto first = static_cast<std::size_t>(std::round(direct_delay * sample_rate));
  const auto length = first + static_cast<std::size_t>(room.reverb_seconds * sample_rate) + 1;
  std::vector<double> rest(length, 0.0);
  // Early reflections: the desk (speaker and microphone a little above it), then walls and
  // shelves a few metres of path further, each weaker with the longer path.
  const double desk_path = std::hypot(room.distance_m, 0.3);
  std::vector<double> paths = {desk_path};
  for (int k = 0; k < 5; ++k) paths.push_back(room.distance_m + 0.6 + 3.0 * uniform(random));
  for (double path : paths) {
    const double delay = path / kSoundMetresPerSecond;
    const double at = delay * sample_rate;
    // A delay between two samples is split over both by linear interpolation: 75.25 puts three
    // quarters at 75 and one quarter at 76. A reflection past the end is left out and draws no
    // sign.
    const auto i = static_cast<std::size_t>(at);
    if (i + 1 >= length) continue;
    const double amplitude = 0.6 * room.distance_m / path * ((random() & 1) ? 1 : -1);
    const double fraction = at - static_cast<double>(i);
    rest[i] += amplitude * (1 - fraction);
    rest[i + 1] += amplitude * fraction;
  }
  // The diffuse tail: noise falling by 60 dB over reverb_seconds, from a few milliseconds after
  // the direct sound, fading in over them.
  const double onset = 0.004 * sample_rate;
  const double decay = 6.9078 / (room.reverb_seconds * sample_rate);  // ln(1000)
  for (std::size_t i = first + 1; i < length; ++i) {
    const double t = static_cast<double>(i - first);
    const double fade = std::min(1.0, t / onset);
    rest[i] += fade * std::exp(-decay * t) * gauss(random);
  }
  double energy = 0;
  for (double value : rest) energy += value * value;
  // The direct sound has energy 1, so the rest is scaled to this share of it: 10 dB gives 0.1. The
  // direct sound is added after the scaling, which would otherwise change its amplitude.
  const double wanted = std::pow(10.0, -room.direct_to_reverb_db / 10);
  const double scale = energy > 0 ? std::sqrt(wanted / energy) : 0;
  std::vector<float> response(length);
  for (std::size_t i = 0; i < length; ++i) response[i] = static_cast<float>(scale * rest[i]);
  response[first] += 1.0f;
  return response;
}

void ApplyRoom(std::span<float> samples, double sample_rate, const Room& room) {
  // The output keeps the input's length: the sound comes later by the direct path's delay, and
  // what rings past the end is cut off.
  Convolve(samples, RoomImpulseResponse(sample_rate, room));
}

std::vector<float> SpeechLike(std::size_t count, double sample_rate, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::vector<double> out(count, 0.0);
  std::array<Resonator, 3> formants{};
  std::size_t at = 0;
  double phase = 0;
  while (at < count) {
    // A word of one to four syllables, then a pause.
    const int syllables = 1 + static_cast<int>(4 * uniform(random));
    for (int s = 0; s < syllables && at < count; ++s) {
      const auto length = static_cast<std::size_t>((0.12 + 0.15 * uniform(random)) * sample_rate);
      formants[0].Tune(sample_rate, 300 + 500 * uniform(random), 80);
      formants[1].Tune(sample_rate, 900 + 1600 * uniform(random), 120);
      formants[2].Tune(sample_rate, 2400 + 1000 * uniform(random), 180);
      const double pitch = 100 + 120 * uniform(random);
      const bool fricative = uniform(random) < 0.25;
      for (std::size_t i = 0; i < length && at < count; ++i, ++at) {
        const double t = static_cast<double>(i) / static_cast<double>(length);
        // The envelope starts at zero and ends near it, which hides the jump when the formants are
        // retuned for the next syllable.
        const double envelope = std::sin(kPi * t);
        double excitation;
        if (fricative) {
          excitation = 0.3 * gauss(random);
        } else {
          const double hz = pitch * (1 + 0.1 * std::sin(2 * kPi * t));
          // Keeping the remainder when the phase wraps holds the average pitch even when a period
          // is no whole number of samples. A steady 100 Hz at a rate of 44100 gives a pulse every
          // 441 samples.
          phase += hz / sample_rate;
          excitation = 0;
          if (phase >= 1) {
            phase -= 1;
            excitation = 1;
          }
        }
        const double voice = formants[0].Next(excitation) + 0.6 * formants[1].Next(excitation) +
                             0.4 * formants[2].Next(excitation);
        out[at] = envelope * voice;
      }
    }
    at += static_cast<std::size_t>((0.08 + 0.35 * uniform(random)) * sample_rate);
  }
  double power = 0;
  for (double value : out) power += value * value;
  // The pauses count in the mean, so the RMS of 1 holds over the whole length. With no power the
  // scale is 0, which avoids a division by zero.
  const double scale = power > 0 ? 1 / std::sqrt(power / static_cast<double>(count)) : 0;
  std::vector<float> speech(count);
  for (std::size_t i = 0; i < count; ++i) speech[i] = static_cast<float>(scale * out[i]);
  return speech;
}

void ApplyCaptureChain(std::span<float> samples, double sample_rate, const CaptureChain& capture) {
  // Measured before anything is added, so the talk is set against the incoming signal alone: 20 dB
  // makes it a tenth of this level, and a silent signal gets none.
  const double signal_rms = SignalRms(samples, sample_rate);
  if (capture.speech_db) {
    const auto speech = SpeechLike(samples.size(), sample_rate, capture.seed);
    const double gain = signal_rms * std::pow(10.0, -*capture.speech_db / 20);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] += static_cast<float>(gain * speech[i]);
    }
  }
  if (capture.fan_level > 0) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const double t = static_cast<double>(i) / sample_rate;
      // A fan's speed wanders a little: the hum with it.
      const double phase = 2 * kPi * capture.fan_hz * (t + 0.002 * std::sin(2 * kPi * 0.3 * t));
      samples[i] +=
          static_cast<float>(capture.fan_level * (std::sin(phase) + 0.5 * std::sin(2 * phase + 1)));
    }
  }
  if (capture.noise > 0) {
    const auto noise = WhiteNoise(samples.size(), capture.noise, capture.seed + 1);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] += noise[i];
  }
  if (capture.agc_seconds > 0) {
    // The level detector rises four times as fast as it falls; the gain brings its RMS to that of a
    // tone of amplitude 1, no higher than the gain's limit.
    const double rise = 1 - std::exp(-1 / (0.25 * capture.agc_seconds * sample_rate));
    const double fall = 1 - std::exp(-1 / (capture.agc_seconds * sample_rate));
    const double max_gain = std::pow(10.0, capture.agc_max_gain_db / 20);
    // 0.5 is the power of a sine of amplitude 1, so the gain starts at 1; a detected power of
    // 0.125 gives a gain of 2.
    double power = 0.5;
    for (float& sample : samples) {
      const double x2 = static_cast<double>(sample) * sample;
      power += (x2 > power ? rise : fall) * (x2 - power);
      // The floor on the power prevents a division by zero in digital silence.
      const double gain = std::min(max_gain, std::sqrt(0.5 / std::max(power, 1e-12)));
      sample = static_cast<float>(sample * gain);
    }
  }
  // Clipping comes last, so tones that return after a pause, while the gain is still high, are cut
  // off at full scale.
  const double level = std::pow(10.0, -capture.level_dbfs / 20);
  for (float& sample : samples) {
    sample = std::clamp(static_cast<float>(sample * level), -1.0f, 1.0f);
  }
}

void ApplyAirPath(std::span<float> samples, double sample_rate, const AirPath& path) {
  // A stage that is not set is skipped, not run with its defaults. The capture chain follows the
  // room because it measures the level the room delivers.
  if (path.speaker) ApplySmallSpeaker(samples, sample_rate, *path.speaker);
  if (path.room) ApplyRoom(samples, sample_rate, *path.room);
  if (path.capture) ApplyCaptureChain(samples, sample_rate, *path.capture);
}

}  // namespace taperix::synth
