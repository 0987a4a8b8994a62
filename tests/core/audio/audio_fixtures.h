// Recordings for the audio reader's tests, made by the synthesizer, and a way to decode the
// native form they are converted to.
#ifndef TAPERIX_TESTS_AUDIO_AUDIO_FIXTURES_H_
#define TAPERIX_TESTS_AUDIO_AUDIO_FIXTURES_H_

#include <cstdint>
#include <span>
#include <vector>

#include "synth/tape_synth.h"

namespace taperix::testing {

// Eight leading bytes, a short program using both tables, and the end marker.
std::vector<std::uint8_t> TapeProgram();

// The synthesizer's signal at the given rate as floats in -1..1 ((s - 128) / 128).
std::vector<float> TapeSignal(std::span<const std::uint8_t> bytes, std::uint32_t sample_rate,
                              const synth::SynthOptions& options = {});

// What the channels other than the signal's carry.
enum class OtherChannels { kSilent, kDcOnly, kQuietNoise, kSameSignal };

// Interleaved frames of `channels` channels with mono on channel `signal_channel` (from 0).
std::vector<float> Spread(std::span<const float> mono, int channels, int signal_channel,
                          OtherChannels others = OtherChannels::kSilent);

// The bytes the Analyse command decodes from native 8-bit 11025 Hz samples (steps -7 on, up to
// and including the end marker's 0), or fewer when it loses the signal.
std::vector<std::uint8_t> DecodeNative(std::span<const std::uint8_t> samples);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_AUDIO_AUDIO_FIXTURES_H_
