#include "audio/convert_to_native.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/mono_reader.h"
#include "audio/resampler.h"
#include "audio/robust_peak.h"

namespace taperix::audio {
namespace {

// Below this robust peak (-100 dBFS) a recording is taken as digital silence and stays at 128
// rather than having its last bits blown up to full scale.
constexpr double kSilentPeak = 1e-5;

// A first-order DC blocker at 5 Hz: far below the tones (0.25 degrees of phase at 1170 Hz), fast
// enough to follow an offset that drifts. It runs before the resampler, so that an offset
// present from the first sample to the last never reaches the resampler's filter as a step
// (whose ringing would outgrow a quiet signal).
class DcBlocker {
 public:
  explicit DcBlocker(double sample_rate)
      : pole_(std::exp(-2.0 * std::numbers::pi * 5.0 / sample_rate)) {}

  void Apply(std::span<float> samples) {
    for (float& sample : samples) {
      const double x = sample;
      // Starting from the first sample keeps a constant offset from showing as a step.
      if (!started_) {
        previous_x_ = x;
        started_ = true;
      }
      previous_y_ = x - previous_x_ + pole_ * previous_y_;
      previous_x_ = x;
      sample = static_cast<float>(previous_y_);
    }
  }

 private:
  double pole_;
  double previous_x_ = 0.0;
  double previous_y_ = 0.0;
  bool started_ = false;
};

// One pass over the chosen channel from the start: resampled, DC-free blocks to consume.
// Returns false when progress cancels.
template <typename Consume>
bool Pass(AudioFile& source, const ChosenChannel& channel, std::uint64_t done_before,
          std::uint64_t total, const ConversionProgress& progress, Consume consume) {
  source.Rewind();
  MonoReader reader(source, channel);
  Resampler resampler(source.format().sample_rate, kNativeSampleRate);
  DcBlocker dc_blocker(source.format().sample_rate);
  std::vector<float> dc_free;
  std::vector<float> resampled;
  while (true) {
    const MonoBlock block = reader.Next();
    resampled.clear();
    if (block.samples.empty()) {
      resampler.Flush(resampled);
    } else {
      dc_free.assign(block.samples.begin(), block.samples.end());
      dc_blocker.Apply(dc_free);
      resampler.Process(dc_free, resampled);
    }
    consume(std::span<const float>(resampled));
    if (block.samples.empty()) return true;
    if (progress && !progress(done_before + reader.frames_read(), total)) return false;
  }
}

}  // namespace

std::optional<NativeRecording> ConvertToNative(AudioFile& source, const ChannelChoice& choice,
                                               const ConversionProgress& progress) {
  NativeRecording native;
  native.original = source.format();
  native.channel = ChooseChannel(source, choice);
  // With a length the header does not give, progress counts each pass as what it has read.
  const std::uint64_t frames = native.original.frames;
  const std::uint64_t total = 2 * frames;

  RobustPeak peak(kNativeSampleRate);
  std::uint64_t native_length = 0;
  if (!Pass(source, native.channel, 0, total, progress, [&](std::span<const float> samples) {
        peak.Add(samples);
        native_length += samples.size();
      })) {
    return std::nullopt;
  }
  native.truncated = source.truncated();
  const double robust_peak = peak.Value();
  native.gain = robust_peak < kSilentPeak ? 0.0 : kNativePeak / robust_peak;

  native.samples.reserve(static_cast<std::size_t>(native_length));
  if (!Pass(source, native.channel, frames, total, progress, [&](std::span<const float> samples) {
        for (float x : samples) {
          const double level = std::round(kNativeMidLevel + native.gain * x);
          native.samples.push_back(static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0)));
        }
      })) {
    return std::nullopt;
  }
  if (progress) progress(total, total);
  return native;
}

}  // namespace taperix::audio
