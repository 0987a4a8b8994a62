// Program bytes to a whole WAVE file in memory, in the sample formats the encoder offers: for
// the web page, which has no libsndfile and hands the file to the browser as a download.
#ifndef TAPERIX_ENCODER_RECORDING_WAVE_H_
#define TAPERIX_ENCODER_RECORDING_WAVE_H_

#include <cstdint>
#include <span>
#include <vector>

#include "encoder/program_encoder.h"

namespace taperix::encoder {

enum class SampleBits { k8, k16, k24, kFloat };

// The recording of bytes (leading bytes, codes, end marker) with options' tones, lead-in, level
// and parity, mono at sample_rate. 8-bit at 11025 Hz comes from the 8-bit synthesizer that the
// Analyse command has always read; every other format from the float one, as the encode command
// writes them. Throws std::invalid_argument for a level, lead-in or rate out of range.
std::vector<std::uint8_t> RecordingWave(std::span<const std::uint8_t> bytes,
                                        const EncodeOptions& options, std::uint32_t sample_rate,
                                        SampleBits bits);

}  // namespace taperix::encoder

#endif  // TAPERIX_ENCODER_RECORDING_WAVE_H_
