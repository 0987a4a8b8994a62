/*
 * Turns program text into a hexadecimal listing or a sound recording. RunEncode reads the options,
 * loads the token tables, settles the leading bytes, encodes the text and only then writes, so
 * text that is refused never touches the output. The leading bytes come from a recording, from
 * --leading-bytes, from a number or from a name, whichever applies first. File problems travel as
 * FileError and end in one message and kExitFailure, while a wrong command line leaves RunEncode
 * as UsageError.
 */
#include "cli/encode_command.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "audio/audio_error.h"
#include "cli/command_options.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/file_io.h"
#include "encoder/program_encoder.h"
#include "format/tones.h"
#include "scan/scan_file.h"
#include "encoder/encode_ranges.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_synth.h"
#include "tokens/file_name.h"
#include "tokens/leading_bytes.h"
#include "tokens/program_tokenizer.h"

namespace taperix::cli {

namespace {

// Stands at namespace scope because CommandOptions keeps only a reference to it.
const CommandHelp kEncodeHelp = {
    .usage =
        "taperix-cli encode [OPTIONS] TEXT_FILE|- OUT.wav|-\n"
        "taperix-cli encode --codes [OPTIONS] TEXT_FILE|-",
    .description =
        "Turn program text (UTF-8, as the analyse and scan commands print it) into a recording\n"
        "the calculator can load: the eight leading bytes, the program's codes, the end marker\n"
        "255 0, after a lead-in tone. With --codes, print the bytes in hexadecimal instead, the\n"
        "leading bytes on the first line, then sixteen per line.\n",
    .notes =
        "Text that cannot be encoded is reported with its line, column and token, and no file\n"
        "is written at all. OUT.wav is replaced only once the whole recording has been written.\n"
        "With - for OUT.wav the recording goes to standard output, a WAV file like the one it\n"
        "would write (taperix-cli encode prog.txt - | aplay).\n"
        "\n"
        "Exit status: 0 on success, 2 for a usage error, text that cannot be encoded, or a file\n"
        "that could not be read or written.\n"};

// The choices of --bits. k8 takes a path of its own in WriteRecording, but only together with the
// rate 11025.
enum class Bits { k8, k16, k24, kFloat };

struct EncodeCommandOptions {
  encoder::EncodeOptions encode;
  std::uint32_t rate = 11025;
  Bits bits = Bits::k8;
  bool codes = false;
  std::optional<std::string> leading_from;
  bool leading_given = false;  // --leading-bytes: the name and number are not written
  std::string name;
  // Empty unless --number was given; RunEncode then builds the leading bytes from name, even when
  // that is empty too.
  std::optional<int> number;
};

// Puts the separator before each byte instead of after it, so no line ends in a blank. With eight
// leading bytes, new lines start at bytes 8, 24, 40 and so on: 30 bytes give lines of 8, 16 and 6.
// Empty input gives a single line feed.
std::string HexLines(const std::vector<std::uint8_t>& bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  const auto hex = [&](std::uint8_t byte) {
    // The high half comes first: 0xE0 looks up digit 14, then digit 0, and gives "E0".
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  };
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    // The leading bytes on a line of their own, then the program sixteen bytes a line.
    const bool line_start = k == 0 || k == format::kLeadingByteCount ||
                            (k > format::kLeadingByteCount && (k - format::kLeadingByteCount) % 16 == 0);
    if (line_start && k > 0) out += '\n';
    if (!line_start) out += ' ';
    hex(bytes[k]);
  }
  out += '\n';
  return out;
}

// Scans the recording and keeps only the start of the first program found. The channel is chosen
// automatically, as encode declares no --channel. Each failure handled here becomes a FileError
// that names this recording, so RunEncode does not blame the text file for it.
tokens::LeadingBytes LeadingBytesFromRecording(const std::string& recording, const tokens::TokenTables& tokens) {
  scan::ScanFileResult result;
  try {
    result = scan::ScanFile(std::filesystem::path(recording), audio::ChannelChoice::Auto(), tokens);
  } catch (const audio::AudioError& error) {
    throw FileError{recording, error.what()};
  }
  if (result.programs.empty()) throw FileError{recording, "holds no program"};
  const std::vector<format::DecodedByte>& bytes = result.programs.front().program.bytes;
  // A program cut short can hold fewer bytes than this, so LeadingBytesOf is called only when the
  // leading bytes are all there.
  if (bytes.size() < static_cast<std::size_t>(format::kLeadingByteCount)) {
    throw FileError{recording, "its first program is too short to hold the leading bytes"};
  }
  return tokens::LeadingBytesOf(bytes);
}

// The recording of bytes in the format asked for. 8-bit at 11025 Hz comes from the 8-bit
// synthesizer that the Analyse command has always read; other formats from the float one.
void WriteRecording(const std::filesystem::path& out, const std::vector<std::uint8_t>& bytes,
                    const EncodeCommandOptions& options) {
  // Both paths below take their tones, parity and lead-in from this one conversion, so an option
  // such as --nominal holds for either.
  const synth::SynthOptions synth = encoder::SynthOptionsFor(options.encode);
  if (options.rate == 11025 && options.bits == Bits::k8) {
    WriteWholeFile(out, synth::MakeWaveFile(synth::SynthesizeSamples(bytes, synth)));
    return;
  }
  synth::SignalOptions signal;
  signal.sample_rate = options.rate;
  signal.high_hz = synth.high_hz;
  signal.low_hz = synth.low_hz;
  // The level counts in 127ths of full scale, while the float synthesizer takes a fraction: the
  // default 100 becomes about 0.787.
  signal.amplitude = options.encode.level / 127.0;
  signal.lead_in_seconds = synth.lead_in_seconds;
  signal.parity = synth.parity;
  const synth::SynthesizedSignal recording = synth::SynthesizeSignal(bytes, signal);
  synth::SoundFileType type;
  // Only the encoding is set here; the other fields of type keep their defaults. A new value of
  // Bits needs a case here, or it would be written with the default encoding.
  switch (options.bits) {
    case Bits::k8:
      type.encoding = synth::SoundEncoding::kPcmU8;
      break;
    case Bits::k16:
      type.encoding = synth::SoundEncoding::kPcm16;
      break;
    case Bits::k24:
      type.encoding = synth::SoundEncoding::kPcm24;
      break;
    case Bits::kFloat:
      type.encoding = synth::SoundEncoding::kFloat;
      break;
  }
  try {
    synth::WriteSoundFile(out, recording.samples, 1, options.rate, type);
  } catch (const std::runtime_error& error) {
    // RunEncode has no handler for a plain runtime_error. As a FileError the failure is reported
    // with the output's name and gives kExitFailure.
    throw FileError{out.string(), error.what()};
  }
}

// The recording on standard output: the same bytes WriteRecording puts in a file. libsndfile
// writes a WAV file's header last, which a pipe cannot take back: it writes a scratch file that
// is then copied out.
void WriteRecordingOut(const std::vector<std::uint8_t>& bytes,
                       const EncodeCommandOptions& options) {
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("taperix-encode-" + std::to_string(::getpid()) + ".wav");
  const auto remove_scratch = [&] {
    // The overload with an error code does not throw, so a failed removal cannot replace the error
    // being reported.
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
  };
  std::vector<std::uint8_t> recording;
  try {
    WriteRecording(scratch, bytes, options);
    recording = ReadInput(scratch.string());
  } catch (const FileError& error) {
    remove_scratch();
    // The reason is kept but the name is replaced: the user asked for standard output and has
    // never heard of the scratch file.
    throw FileError{"standard output", error.message};
  }
  // The whole recording is in memory by now, so the scratch file can go before the copy is
  // written.
  remove_scratch();
  WriteOut(std::string_view(reinterpret_cast<const char*>(recording.data()), recording.size()));
}

// Declares the command's options, reads args and checks them into options; false when --help
// was given (the help is written then). The values are bound to locals: they are read here,
// and the command line is not read again.
bool ReadOptions(std::span<const std::string_view> args, CommandOptions& command,
                 EncodeCommandOptions& options) {
  CommandLine& line = command.line();
  bool nominal = false;
  std::string lead_in, level, rate, bits, parity, leading, leading_from, name, number;
  line.AddFlag("--nominal", nominal,
               "use the nominal tones 2400/1200 Hz (default: the machines' own 2340/1170 Hz)");
  line.AddValue("--lead-in", "S", lead_in, "length of the lead-in tone in seconds (default 2)");
  line.AddValue("--level", "L", level, "peak level from 1 to 127 of 127 (default 100)");
  line.AddValue("--rate", "HZ", rate, "sample rate, 8000 to 192000 (default 11025)");
  line.AddValue("--bits", "B", bits, "sample format: 8 (default), 16, 24 or float");
  line.AddValue("--parity", "P", parity, "parity sense: even (default) or odd");
  line.AddValue("--name", "NAME", name,
                "the FX-602P/603P file name: up to six letters, digits or blanks (default: six "
                "blanks, no name)");
  line.AddValue("--number", "N", number, "the FX-502P file number, 0 to 999, instead of a name");
  line.AddValue("--leading-bytes", "HEX", leading,
                "the eight leading bytes, e.g. \"04 E0 12 01 01 77 99 33\"; overrides --name and "
                "--number (default: file type 04 E0, then the name)");
  line.AddValue("--leading-bytes-from", "R", leading_from,
                "copy the leading bytes of the first program the scan finds in recording R");
  command.AddTables();
  // Bound straight to options, unlike the values above, because a flag has no text to check or
  // convert.
  line.AddFlag("--codes", options.codes, "print the bytes instead of writing a recording");
  if (!command.Read(args)) return false;

  if (nominal) options.encode.tones = encoder::Tones::kNominal;
  if (line.Given("--lead-in")) {
    options.encode.lead_in_seconds = ParseNumber(
        "--lead-in", lead_in, encoder::kLeadInSecondsRange.min, encoder::kLeadInSecondsRange.max);
  }
  if (line.Given("--level"))
    options.encode.level =
        ParseNumber("--level", level, encoder::kLevelRange.min, encoder::kLevelRange.max);
  // Given is asked instead of testing for an empty string, so an empty value counts as given and
  // ParseInteger refuses it; the default is not used in its place. A value such as 44100.5 is
  // refused too, since parsing stops at the point.
  if (line.Given("--rate")) {
    options.rate = static_cast<std::uint32_t>(
        ParseInteger("--rate", rate, static_cast<std::int64_t>(encoder::kRecordingRateRange.min),
                     static_cast<std::int64_t>(encoder::kRecordingRateRange.max)));
  }
  if (line.Given("--bits")) {
    if (bits == "8") {
      options.bits = Bits::k8;
    } else if (bits == "16") {
      options.bits = Bits::k16;
    } else if (bits == "24") {
      options.bits = Bits::k24;
    } else if (bits == "float") {
      options.bits = Bits::kFloat;
    } else {
      throw UsageError("--bits expects 8, 16, 24 or float, not '" + bits + "'");
    }
  }
  if (line.Given("--parity")) {
    if (parity == "even") {
      options.encode.parity = format::ParitySense::kEven;
    } else if (parity == "odd") {
      options.encode.parity = format::ParitySense::kOdd;
    } else {
      throw UsageError("--parity expects even or odd, not '" + parity + "'");
    }
  }
  if (line.Given("--leading-bytes")) {
    if (line.Given("--leading-bytes-from")) {
      throw UsageError("--leading-bytes cannot be combined with --leading-bytes-from");
    }
    // Tells RunEncode that the bytes are settled. Without it they would be built again from the
    // name or number and overwritten.
    options.leading_given = true;
    try {
      options.encode.leading = tokens::ParseLeadingBytes(leading);
    } catch (const tokens::LeadingBytesError& error) {
      throw UsageError(std::string("--leading-bytes: ") + error.what());
    }
  }
  // Both would fill the same leading bytes, so only one can hold. The pair is refused even beside
  // --leading-bytes, which overrides either of them.
  if (line.Given("--name") && line.Given("--number")) {
    throw UsageError("--name cannot be combined with --number");
  }
  // Copied unchecked, given or not: whether the name can be written is decided in RunEncode, once
  // the token tables are loaded.
  options.name = name;
  if (line.Given("--number")) {
    options.number = static_cast<int>(ParseInteger("--number", number, 0, tokens::kLargestFileNumber));
  }
  if (line.Given("--leading-bytes-from")) {
    if (leading_from.empty()) throw UsageError("--leading-bytes-from needs a recording");
    options.leading_from = leading_from;
  }
  // Moves the folder of --tables into the shared options. LoadTables reads it from there, so
  // without this step the option would have no effect.
  command.CheckGroups();
  return true;
}

}  // namespace

// Goes through Read and CheckGroups instead of Start, because Start accepts any number of operands
// from one up and this command needs an exact count. It therefore loads the tables itself and
// passes them on; command.tokens() is never filled here and must not be used.
int RunEncode(std::span<const std::string_view> args) {
  CommandOptions command(kEncodeHelp);
  EncodeCommandOptions options;
  if (!ReadOptions(args, command, options)) return kExitOk;
  const std::vector<std::string>& operands = command.operands();
  // With --codes there is no output file, so a second operand is refused and not silently ignored.
  const std::size_t wanted = options.codes ? 1 : 2;
  if (operands.size() != wanted) {
    throw UsageError(options.codes ? "encode --codes needs one file: TEXT_FILE"
                                   : "encode needs two files: TEXT_FILE and OUT.wav");
  }

  // Loaded before any input is read, as the scan of a recording, the file name and the text all
  // need the tables.
  const std::optional<tokens::TokenTables> tokens = command.LoadTables();
  if (!tokens) return kExitFailure;

  const std::string_view in = operands[0];
  const std::string in_name = in == "-" ? "standard input" : std::string(in);
  try {
    // A recording comes first: --name and --number given beside it are checked for conflicts but
    // otherwise have no effect.
    if (options.leading_from) {
      options.encode.leading = LeadingBytesFromRecording(*options.leading_from, *tokens);
    } else if (!options.leading_given) {
      try {
        options.encode.leading = options.number ? tokens::NumberedLeadingBytes(*options.number)
                                                : tokens::NamedLeadingBytes(options.name, *tokens);
      } catch (const tokens::LeadingBytesError& error) {
        // A name or number that cannot be written is a mistake on the command line, so it passes
        // the FileError handler below and reaches the caller as UsageError.
        throw UsageError(std::string(options.number ? "--number: " : "--name: ") + error.what());
      }
    }
    // Read only after the leading bytes are settled, so a wrong name is reported without waiting
    // for standard input to end.
    const std::vector<std::uint8_t> input = ReadInput(in);
    const std::string text(input.begin(), input.end());
    std::vector<std::uint8_t> bytes;
    try {
      bytes = encoder::EncodeProgramBytes(text, *tokens, options.encode.leading);
    } catch (const tokens::ProgramTextError& error) {
      // The message says the line, the column and the token.
      PrintFileError(in_name, error.what());
      return kExitFailure;
    } catch (const tokens::LeadingBytesError& error) {
      // No file is named here, since the fault lies in the leading bytes and not in the text.
      PrintError(error.what());
      return kExitFailure;
    }
    if (options.codes) {
      WriteOut(HexLines(bytes));
      return kExitOk;
    }
    // The text has been encoded in full by this point, so an existing output file is left alone
    // when encoding fails.
    if (operands[1] == "-") {
      WriteRecordingOut(bytes, options);
    } else {
      WriteRecording(std::filesystem::path(operands[1]), bytes, options);
    }
  } catch (const FileError& error) {
    // The error carries its own file name, which may be the text, the output or the recording the
    // leading bytes come from.
    PrintFileError(error.file, error.message);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace taperix::cli
