/*
 * Runs program text through a chain in which each stage calls the one before it: text to codes,
 * codes to a tape block, block to samples, samples to a WAVE image, image to disk. Settings pass
 * through SynthOptionsFor, and EncodeProgramSamples calls it before it touches the text, so a bad
 * setting is reported ahead of bad text. Nothing is kept between calls.
 */
#include "encoder/program_encoder.h"

#include <stdexcept>

#include "format/tones.h"
#include "tokens/program_block.h"
#include "tokens/program_tokenizer.h"
#include "wave/wave_writer.h"

namespace taperix::encoder {

synth::SynthOptions SynthOptionsFor(const EncodeOptions& options) {
  // Written as a negated range test so that NaN is refused too: both comparisons are false for it.
  if (!(options.level > 0.0 && options.level <= 127.0)) {
    throw std::invalid_argument("the level must lie above 0 and at most 127");
  }
  if (!(options.lead_in_seconds > 0.0)) {
    throw std::invalid_argument("the lead-in must last longer than 0 seconds");
  }
  synth::SynthOptions synth;
  if (options.tones == Tones::kMachine) {
    synth.high_hz = format::kMachineHighHz;
    synth.low_hz = format::kMachineLowHz;
  } else {
    synth.high_hz = format::kNominalHighHz;
    synth.low_hz = format::kNominalLowHz;
  }
  synth.lead_in_seconds = options.lead_in_seconds;
  synth.amplitude = options.level;
  synth.parity = options.parity;
  // EncodeProgramWave takes the rate for its header from here, so header and samples cannot
  // disagree.
  synth.sample_rate = 11025;
  return synth;
}

std::vector<std::uint8_t> EncodeProgramBytes(std::string_view text, const tokens::TokenTables& tokens,
                                             const tokens::LeadingBytes& leading) {
  // Checked before the text is tokenized, so bad leading bytes are reported even when the text is
  // bad as well. Escape codes cancel in pairs: two leave the code table in force, one or three do
  // not.
  if (tokens::LeadingBytesSwitchToAlpha(leading)) {
    throw tokens::LeadingBytesError(
        "the leading bytes hold an odd number of escape codes 2B, so the program would be read "
        "through the alpha table");
  }
  return tokens::BuildProgramBlock(leading, tokens::TokenizeProgramText(text, tokens));
}

std::vector<std::uint8_t> EncodeProgramSamples(std::string_view text, const tokens::TokenTables& tokens,
                                               const EncodeOptions& options) {
  const synth::SynthOptions synth = SynthOptionsFor(options);
  return synth::SynthesizeSamples(EncodeProgramBytes(text, tokens, options.leading), synth);
}

std::vector<std::uint8_t> EncodeProgramWave(std::string_view text, const tokens::TokenTables& tokens,
                                            const EncodeOptions& options) {
  wave::WaveFormat format;
  format.sample_rate = SynthOptionsFor(options).sample_rate;
  return wave::MakeWaveFile(EncodeProgramSamples(text, tokens, options), format);
}

void WriteProgramRecording(const std::filesystem::path& file_name, std::string_view text,
                           const tokens::TokenTables& tokens, const EncodeOptions& options) {
  const std::vector<std::uint8_t> wave = EncodeProgramWave(text, tokens, options);
  synth::WriteFileBytes(file_name, wave);
}

}  // namespace taperix::encoder
