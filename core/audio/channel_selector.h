// Turns a ChannelChoice into the channel to read, measuring the channels for `auto`.
#ifndef TAPERIX_AUDIO_CHANNEL_SELECTOR_H_
#define TAPERIX_AUDIO_CHANNEL_SELECTOR_H_

#include <string>
#include <vector>

#include "audio/channel_choice.h"
#include "audio/frame_source.h"

namespace taperix::audio {

// How much of the recording `auto` listens to: the first programs' lead-ins (seconds long)
// fall into it on any tape that starts near its first recording, it survives a long silent
// pre-roll, and it costs a bounded amount of reading however long the file is.
inline constexpr double kAutoListenSeconds = 30.0;

// The tones' band (both tone pairs, at speeds from 0.85 to 1.15, with room to spare).
inline constexpr double kToneBandLowHz = 900.0;
inline constexpr double kToneBandHighHz = 3000.0;

// On a live source, `auto` stops listening once a channel has carried this RMS in the tones'
// band (-40 dBFS, far above a sound card's hiss, far below a tape's signal) over a whole second:
// the scan, which waits for the choice, then falls behind by no more than that.
inline constexpr double kClearSignalRms = 0.01;

// A channel whose RMS in the tones' band stays below this (-80 dBFS, under the dither of a
// 16-bit recording's silence) carries no tape signal.
inline constexpr double kDeadChannelRms = 1e-4;

struct ChosenChannel {
  static constexpr int kMix = -1;

  int channel = 0;  // counted from 0, or kMix for the mean of all channels
  // For `auto`: each channel's RMS in the tones' band over what was listened to; else empty.
  std::vector<double> band_rms;
  // False when `auto` found no channel carrying anything in the band (it then takes the first).
  bool signal_found = true;

  // "1", "2", ..., or "mix", as a user counts channels.
  std::string Describe() const;
};

// Resolves choice against file: left is channel 1, right channel 2, a number that channel.
// For `auto`, reads up to kAutoListenSeconds from the start, takes the channel with the most
// energy in the tones' band (a silent, dead or DC-only channel never wins), then rewinds the
// file. On a live source (FrameSource::live) it stops listening early, after the first second
// that holds a clear signal (kClearSignalRms) in a channel. A mono recording gives channel 1 for
// every choice but a number above 1. Throws AudioError (kNoSuchChannel) when the channel is not
// there.
ChosenChannel ChooseChannel(FrameSource& file, const ChannelChoice& choice);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_CHANNEL_SELECTOR_H_
