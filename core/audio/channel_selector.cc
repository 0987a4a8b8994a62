/*
 * Resolves a channel request to an index or the mix marker. For `auto` on more than one channel,
 * each channel runs through its own band-pass filter, the filtered energy is summed and the
 * largest RMS wins. That path consumes frames and then rewinds the source, so the caller reads
 * from the start. The other paths read no frames and leave the band levels empty.
 */
#include "audio/channel_selector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "audio/audio_error.h"

namespace taperix::audio {
namespace {

// A band-pass biquad (constant 0 dB peak gain) over the tones' band.
class BandPass {
 public:
  explicit BandPass(double sample_rate) {
    // The centre is the geometric mean of the band edges, sqrt(900 * 3000) or about 1643 Hz, which
    // makes q about 1643 / 2100 = 0.78. The coefficients are divided by a0 here so that Filter
    // need not do it; b1 is zero for this filter and left out.
    const double center = std::sqrt(kToneBandLowHz * kToneBandHighHz);
    const double q = center / (kToneBandHighHz - kToneBandLowHz);
    const double w0 = 2.0 * std::numbers::pi * center / sample_rate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * std::cos(w0) / a0;
    a2_ = (1.0 - alpha) / a0;
  }

  double Filter(double x) {
    const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values must move back before the newer ones overwrite them, or a sample of history
    // is lost.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

ChosenChannel ChooseAutomatically(FrameSource& file) {
  const AudioFormat& format = file.format();
  const auto channels = static_cast<std::size_t>(format.channels);
  const auto limit = static_cast<std::uint64_t>(kAutoListenSeconds * format.sample_rate);
  std::vector<BandPass> filters(channels, BandPass(format.sample_rate));
  std::vector<double> energy(channels, 0.0);
  // Each channel's first sample is taken off all of its samples, so that a constant level
  // (a DC-only channel, an offset) does not ring the filter as a step would.
  std::vector<float> first(channels, 0.0f);
  // Holds whole frames only: 3 channels give 5461 * 3 = 16383 samples.
  std::vector<float> block(std::max<std::size_t>(channels, 16384 / channels * channels));
  std::uint64_t frames = 0;
  // A live source's listening ends with the first second in which a channel is clearly heard.
  const bool until_clear = file.live();
  const auto second = static_cast<std::uint64_t>(format.sample_rate);
  std::vector<double> second_energy(channels, 0.0);
  std::uint64_t second_frames = 0;
  while (frames < limit) {
    // Keeps the last read within the limit: with full blocks, stereo at 44100 Hz takes 161 reads
    // of 8192 frames and then one of 4088 to end at 1323000.
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size() / channels, limit - frames));
    const std::size_t got = file.ReadFrames(std::span(block).first(want * channels));
    if (got == 0) break;
    if (frames == 0) std::copy_n(block.begin(), channels, first.begin());
    for (std::size_t i = 0; i < got; ++i) {
      for (std::size_t c = 0; c < channels; ++c) {
        const double y = filters[c].Filter(block[i * channels + c] - first[c]);
        energy[c] += y * y;
        if (until_clear) second_energy[c] += y * y;
      }
    }
    frames += got;
    if (until_clear) {
      second_frames += got;
      // Tested only after a whole block, so a window can outlast a second: full stereo blocks at
      // 44100 Hz close it at 49152 frames. The mean below therefore divides by second_frames.
      if (second_frames >= second) {
        const double loudest = *std::max_element(second_energy.begin(), second_energy.end());
        if (std::sqrt(loudest / static_cast<double>(second_frames)) >= kClearSignalRms) break;
        // Each window starts from zero so that earlier silence cannot dilute a signal that begins
        // later; energy still covers the whole run for the final choice.
        std::fill(second_energy.begin(), second_energy.end(), 0.0);
        second_frames = 0;
      }
    }
  }
  file.Rewind();

  ChosenChannel chosen;
  chosen.band_rms.resize(channels, 0.0);
  for (std::size_t c = 0; c < channels; ++c) {
    // Divides by the frames really read, which may be fewer than the limit; a source without
    // frames gives 0 here, not NaN, and ends as no signal found.
    chosen.band_rms[c] = frames > 0 ? std::sqrt(energy[c] / static_cast<double>(frames)) : 0.0;
  }
  // On a tie max_element returns the first, so the lower channel wins.
  const auto best = std::max_element(chosen.band_rms.begin(), chosen.band_rms.end());
  chosen.signal_found = *best >= kDeadChannelRms;
  chosen.channel = chosen.signal_found ? static_cast<int>(best - chosen.band_rms.begin()) : 0;
  return chosen;
}

// channel counts from 0; asked is the user's own number for it and serves the error message only.
ChosenChannel Fixed(const FrameSource& file, int channel, const std::string& asked) {
  if (channel >= file.format().channels) {
    throw AudioError(
        AudioError::Reason::kNoSuchChannel, file.name(),
        "has no channel " + asked + " (it has " + std::to_string(file.format().channels) + ")");
  }
  ChosenChannel chosen;
  chosen.channel = channel;
  return chosen;
}

}  // namespace

std::string ChosenChannel::Describe() const {
  return channel == kMix ? "mix" : std::to_string(channel + 1);
}

ChosenChannel ChooseChannel(FrameSource& file, const ChannelChoice& choice) {
  const bool mono = file.format().channels == 1;
  switch (choice.mode) {
    case ChannelChoice::Mode::kAuto:
      if (mono) return Fixed(file, 0, "1");
      return ChooseAutomatically(file);
    case ChannelChoice::Mode::kLeft:
      return Fixed(file, 0, "1");
    case ChannelChoice::Mode::kRight:
      return Fixed(file, mono ? 0 : 1, "2");
    case ChannelChoice::Mode::kMix: {
      // The mean of one channel is that channel, so it is reported as channel 1 and not as a mix.
      if (mono) return Fixed(file, 0, "1");
      ChosenChannel chosen;
      chosen.channel = ChosenChannel::kMix;
      return chosen;
    }
    case ChannelChoice::Mode::kIndex:
      return Fixed(file, choice.index, std::to_string(choice.index + 1));
  }
  return Fixed(file, 0, "1");
}

}  // namespace taperix::audio
