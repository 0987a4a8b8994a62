// The encoder: program text to a recording the calculator can load, through the token tables
// and the tape synthesizer.
#ifndef TAPERIX_ENCODER_PROGRAM_ENCODER_H_
#define TAPERIX_ENCODER_PROGRAM_ENCODER_H_

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "synth/tape_synth.h"
#include "tokens/leading_bytes.h"
#include "tokens/token_table.h"

namespace taperix::encoder {

enum class Tones {
  kMachine,  // the machines' own 2340/1170 Hz (format/tones.h)
  kNominal,  // the nominal 2400/1200 Hz
};

struct EncodeOptions {
  tokens::LeadingBytes leading = tokens::DefaultLeadingBytes();
  Tones tones = Tones::kMachine;
  double lead_in_seconds = 2.0;
  double level = 100.0;  // peak distance from the mid level 128, in 8-bit sample units (0, 127]
  // Even is the sense the synthesizer has always written; the decoders do not check it.
  format::ParitySense parity = format::ParitySense::kEven;
};

// The synthesizer's settings for these options: 8-bit mono at 11025 Hz, no tape effects.
// Throws std::invalid_argument for a level outside (0, 127] or a lead-in that is not positive.
synth::SynthOptions SynthOptionsFor(const EncodeOptions& options);

// The program text's bytes on tape: leading bytes, codes, end marker. Throws ProgramTextError for
// bad text and LeadingBytesError when the leading bytes would switch the program to the alpha
// table (an odd number of escape codes among them).
std::vector<std::uint8_t> EncodeProgramBytes(std::string_view text, const tokens::TokenTables& tokens,
                                             const tokens::LeadingBytes& leading);

// The recording's samples (unsigned 8-bit, 11025 Hz mono).
std::vector<std::uint8_t> EncodeProgramSamples(std::string_view text, const tokens::TokenTables& tokens,
                                               const EncodeOptions& options = {});

// A whole 8-bit 11025 Hz mono WAVE file.
std::vector<std::uint8_t> EncodeProgramWave(std::string_view text, const tokens::TokenTables& tokens,
                                            const EncodeOptions& options = {});

// Encodes the text and only then writes the file, so that bad text leaves no file behind.
// Throws as EncodeProgramBytes, and std::runtime_error when the file cannot be written.
void WriteProgramRecording(const std::filesystem::path& file_name, std::string_view text,
                           const tokens::TokenTables& tokens, const EncodeOptions& options = {});

}  // namespace taperix::encoder

#endif  // TAPERIX_ENCODER_PROGRAM_ENCODER_H_
