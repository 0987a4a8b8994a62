// The tape synthesizer: bytes to the cassette-interface signal of a Casio pocket computer.
#ifndef TAPERIX_SYNTH_TAPE_SYNTH_H_
#define TAPERIX_SYNTH_TAPE_SYNTH_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "format/frame.h"
#include "format/tones.h"
#include "wave/wave_writer.h"

namespace taperix::synth {

struct SynthOptions {
  double high_hz = format::kNominalHighHz;  // a 1 bit is 8 cycles; the lead-in is this tone too
  double low_hz = format::kNominalLowHz;    // a 0 bit is 4 cycles of this tone
  double leading_silence_seconds = 0.1;
  double lead_in_seconds = 2.0;
  double amplitude = 100.0;  // peak distance from the mid level 128, in sample units
  double dc_offset = 0.0;    // added to every sample, in sample units
  double noise = 0.0;        // standard deviation of white Gaussian noise, in sample units
  std::uint32_t noise_seed = 1;
  double speed = 1.0;  // >1 plays faster (higher tones, shorter bits)
  double trailing_silence_seconds = 0.1;
  // After the last frame the high tone goes on this long before the silence, as on a real tape.
  double trailer_seconds = 0.1;
  std::uint32_t sample_rate = 11025;
  format::ParitySense parity = format::ParitySense::kEven;
};

// Unsigned 8-bit mono samples: the lead-in, then one 12-bit frame per byte (start bit 0, eight
// data bits least significant first, the parity bit, two stop bits 1: format/frame.h),
// phase-continuous, whole cycles per bit, then the trailer and the silence.
std::vector<std::uint8_t> SynthesizeSamples(std::span<const std::uint8_t> bytes,
                                            const SynthOptions& options = {});

// The one WAV writer, under the names the synthesizer's callers know it by.
using taperix::wave::MakeWaveFile;
using taperix::wave::WaveFormat;

// Synthesizes bytes and writes the recording. Throws std::runtime_error when it cannot write.
void WriteRecording(const std::filesystem::path& file_name, std::span<const std::uint8_t> bytes,
                    const SynthOptions& options = {});

// Writes raw bytes to a file. Throws std::runtime_error when it cannot.
void WriteFileBytes(const std::filesystem::path& file_name, std::span<const std::uint8_t> bytes);

}  // namespace taperix::synth

#endif  // TAPERIX_SYNTH_TAPE_SYNTH_H_
