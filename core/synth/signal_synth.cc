#include "synth/signal_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace taperix::synth {
namespace {

// A stretch of the tape: whole cycles of one tone, or silence, measured in tape seconds (the time
// it takes at speed 1).
struct Stretch {
  double hz;  // 0 for silence
  double tape_seconds;
};

double WholeCycles(double hz, double seconds) { return std::max(1.0, std::round(hz * seconds)); }

class Layout {
 public:
  explicit Layout(const SignalOptions& options) : options_(options) {}

  void Silence(double seconds) {
    if (seconds > 0) stretches_.push_back({0.0, seconds});
  }
  void Tone(double seconds) {
    if (seconds > 0) {
      stretches_.push_back(
          {options_.high_hz, WholeCycles(options_.high_hz, seconds) / options_.high_hz});
    }
  }
  void Bit(bool one) {
    if (one) {
      stretches_.push_back({options_.high_hz, 8.0 / options_.high_hz});
    } else {
      stretches_.push_back({options_.low_hz, 4.0 / options_.low_hz});
    }
  }
  // Marks the next stretch as the start of something that the caller wants placed.
  std::size_t Mark() const { return stretches_.size(); }
  const std::vector<Stretch>& stretches() const { return stretches_; }

 private:
  const SignalOptions& options_;
  std::vector<Stretch> stretches_;
};

// Tape seconds that have passed the head after t seconds of playback.
double TapePosition(double t, const TapeMotion& m) {
  double u = t;
  if (m.wow_depth != 0) {
    u += m.wow_depth / (2 * std::numbers::pi * m.wow_hz) *
         (1 - std::cos(2 * std::numbers::pi * m.wow_hz * t));
  }
  if (m.flutter_depth != 0) {
    u += m.flutter_depth / (2 * std::numbers::pi * m.flutter_hz) *
         (1 - std::cos(2 * std::numbers::pi * m.flutter_hz * t));
  }
  return m.speed * u + 0.5 * m.drift_per_second * t * t;
}

}  // namespace

SynthesizedSignal SynthesizeSignal(std::span<const std::uint8_t> bytes,
                                   const SignalOptions& options) {
  const TapeMotion& motion = options.motion;
  if (!(options.sample_rate > 0) || !(options.high_hz > 0) || !(options.low_hz > 0) ||
      !(motion.speed > 0) || std::abs(motion.wow_depth) + std::abs(motion.flutter_depth) >= 1) {
    throw std::invalid_argument("rate, tones and speed must be positive");
  }
  Layout layout(options);
  layout.Silence(options.leading_silence_seconds);
  const std::size_t lead_in = layout.Mark();
  layout.Tone(options.lead_in_seconds);
  std::vector<std::size_t> frame_marks;
  auto listed = [](const std::vector<std::size_t>& frames, std::size_t frame) {
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  };
  for (std::size_t frame = 0; frame < bytes.size(); ++frame) {
    const std::uint8_t byte = bytes[frame];
    frame_marks.push_back(layout.Mark());
    std::uint16_t bits = format::FrameBits(byte, options.parity);
    if (listed(options.wrong_parity, frame)) bits ^= 1u << format::kParityBit;
    if (listed(options.wrong_stop, frame)) bits &= ~(1u << (format::kFrameBits - 1));
    for (int bit = 0; bit < format::kFrameBits; ++bit) layout.Bit(((bits >> bit) & 1u) != 0);
  }
  const std::size_t after_frames = layout.Mark();
  layout.Tone(options.trailer_seconds);
  layout.Silence(options.trailing_silence_seconds);
  const std::vector<Stretch>& stretches = layout.stretches();

  // Tape time at which each stretch starts; the last entry is the end of the tape.
  std::vector<double> starts(stretches.size() + 1, 0.0);
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    starts[i + 1] = starts[i] + stretches[i].tape_seconds;
  }
  // The first sample at or after the start of each stretch.
  std::vector<std::int64_t> first_samples(stretches.size() + 1, -1);

  SynthesizedSignal signal;
  const double rate = options.sample_rate;
  std::size_t index = 0;
  for (std::int64_t k = 0;; ++k) {
    const double u = TapePosition(static_cast<double>(k) / rate, motion);
    while (index < stretches.size() && u >= starts[index + 1]) {
      ++index;
      if (first_samples[index] < 0) first_samples[index] = k;
    }
    if (index == 0 && first_samples[0] < 0) first_samples[0] = k;
    if (index >= stretches.size()) break;
    const Stretch& stretch = stretches[index];
    double value = 0;
    // Every stretch holds whole cycles, so restarting the phase at each keeps it continuous.
    if (stretch.hz > 0) {
      value = options.amplitude * std::sin(2 * std::numbers::pi * stretch.hz * (u - starts[index]));
    }
    signal.samples.push_back(static_cast<float>(value));
  }
  // Stretches shorter than a sample share their first sample with the next one.
  for (std::size_t i = stretches.size(); i-- > 0;) {
    if (first_samples[i] < 0) first_samples[i] = first_samples[i + 1];
  }
  signal.lead_in_first = first_samples[lead_in];
  const std::size_t first_data = frame_marks.empty() ? after_frames : frame_marks.front();
  signal.lead_in_last = first_samples[first_data] - 1;
  for (std::size_t f = 0; f < frame_marks.size(); ++f) {
    const std::size_t next = f + 1 < frame_marks.size() ? frame_marks[f + 1] : after_frames;
    signal.frames.push_back({first_samples[frame_marks[f]], first_samples[next] - 1});
  }
  return signal;
}

}  // namespace taperix::synth
