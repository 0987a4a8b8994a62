// Any recording to the program's native form: 8-bit unsigned mono samples at 11025 Hz, which
// the Open command, the waveform view and the Analyse command work on.
#ifndef TAPERIX_AUDIO_CONVERT_TO_NATIVE_H_
#define TAPERIX_AUDIO_CONVERT_TO_NATIVE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "audio/audio_file.h"
#include "audio/audio_format.h"
#include "audio/channel_choice.h"
#include "audio/channel_selector.h"

namespace taperix::audio {

inline constexpr std::uint32_t kNativeSampleRate = 11025;
inline constexpr int kNativeMidLevel = 128;
// Where the signal's robust peak lands, in sample units from the mid level: near the top of the
// view, with room for the peaks a few clicks or a louder stretch add before they clip at 0/255.
inline constexpr double kNativePeak = 110.0;

struct NativeRecording {
  std::vector<std::uint8_t> samples;  // unsigned 8-bit, mono, kNativeSampleRate
  AudioFormat original;
  ChosenChannel channel;
  bool truncated = false;  // the original ended before its header said it would
  double gain = 0.0;       // native sample units per unit of the original's DC-free signal
};

// Called now and then with the work done and the whole work (in frames of the original, which is
// read twice); returns false to cancel.
using ConversionProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Reads the chosen channel of source from its start, resamples it to 11025 Hz (libsoxr), removes
// DC, and scales it so that its robust peak (see RobustPeak) sits at kNativePeak around 128.
// The level is known only once everything has been heard, and a long recording's float samples
// would take 4 bytes each, so the file is read twice: once to measure, once to write the bytes.
// Returns std::nullopt when progress cancels. Throws AudioError for the file, std::runtime_error
// when libsoxr fails.
std::optional<NativeRecording> ConvertToNative(AudioFile& source, const ChannelChoice& choice,
                                               const ConversionProgress& progress = {});

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_CONVERT_TO_NATIVE_H_
