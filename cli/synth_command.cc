/*
 * Turns bytes into a cassette recording: options are read over the synthesizer's defaults, the
 * settings are checked against each other, and then the input is read, turned into samples and
 * written as a WAV file. Mistakes in the options leave as UsageError before any file is touched.
 * Trouble with files is thrown as FileError, also by the checks made here, and ends in one handler
 * that prints it and returns kExitFailure.
 */
#include "cli/synth_command.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/file_io.h"
#include "format/tones.h"
#include "synth/tape_synth.h"

namespace taperix::cli {

namespace {

const CommandHelp kSynthHelp = {
    .usage = "taperix-cli synth [OPTIONS] IN OUT.wav",
    .description =
        "Turn the bytes of IN (a binary file, or - for standard input) into a recording of the\n"
        "cassette-interface signal: 8-bit mono PCM at 11025 Hz, 300 baud, one 12-bit frame per\n"
        "byte (start bit, eight data bits, even parity, two stop bits) after a lead-in tone.\n"
        "Every byte becomes one step of the analysis: the first eight are the leading steps\n"
        "(the eighth must not be 0, or no program text is built), the program starts with\n"
        "the ninth, and the bytes 255 0 end it.\n",
    .notes =
        "OUT.wav is replaced only once the whole recording has been written.\n"
        "\n"
        "Exit status: 0 on success, 2 for a usage error or a file that could not be read or\n"
        "written.\n"};

// Half the sample rate, 5512.5 Hz, is the highest tone such a recording can hold, and so the upper
// limit for --high and --low.
constexpr double kNyquistHz = 11025.0 / 2.0;
// Anything longer could not be read back: sample positions end at 2^31 - 1.
constexpr double kMaxSamples = 2147483647.0 - 64.0;

// The length of the recording in samples, from the same layout the synthesizer follows.
double EstimatedSamples(std::size_t byte_count, const synth::SynthOptions& options) {
  // A 1 bit is eight waves of the high tone and a 0 bit four of the low one. At 2400 and 1200 Hz
  // both last 1/300 s; with other tones they differ, and the longer is taken for every bit so that
  // the estimate does not come out too short.
  const double bit_seconds = std::max(8.0 / options.high_hz, 4.0 / options.low_hz);
  // Twelve bits to a byte make 0.04 s at the default tones, or 441 samples at 11025 Hz, so the
  // limit is reached at a little under 4.87 million bytes.
  const double seconds = options.leading_silence_seconds + options.lead_in_seconds +
                         static_cast<double>(byte_count) * 12.0 * bit_seconds +
                         options.trailer_seconds + options.trailing_silence_seconds;
  // Playing faster shortens everything, the silences and the lead-in included, so the whole sum is
  // divided by the speed: at 2 it is half as long.
  return seconds / options.speed * options.sample_rate + 2.0;
}

}  // namespace

int RunSynth(std::span<const std::string_view> args) {
  synth::SynthOptions options;
  CommandLine line;
  bool casio = false;
  std::string high, low, lead_in, amplitude, noise, seed, speed;
  line.AddFlag("--casio", casio, "use the machines' own tones, 2340.6 and 1170.3 Hz");
  line.AddValue("--high", "HZ", high, "the tone of a 1 bit and of the lead-in (default 2400)");
  line.AddValue("--low", "HZ", low, "the tone of a 0 bit (default 1200)");
  line.AddValue("--lead-in", "SEC", lead_in, "length of the lead-in tone in seconds (default 2)");
  line.AddValue("--amplitude", "A", amplitude,
                "peak distance from the mid level, 1 to 127 (default 100)");
  line.AddValue("--noise", "SD", noise, "add white noise of this standard deviation (default 0)");
  line.AddValue("--seed", "N", seed, "seed of the noise (default 1)");
  line.AddValue("--speed", "F", speed,
                "play faster (above 1) or slower (below 1), 0.5 to 2 (default 1)");
  line.Parse(args);
  if (line.help()) {
    WriteOut(line.Help(kSynthHelp));
    return kExitOk;
  }
  if (casio) {
    options.high_hz = format::kMachineHighHz;
    options.low_hz = format::kMachineLowHz;
  }
  // Remembered for the check further down, where --casio together with a tone of the user's own is
  // refused; until then the later assignments simply overwrite the machine tones.
  const bool own_tones = line.Given("--high") || line.Given("--low");
  // Each value is parsed only when its option was given, so the defaults in SynthOptions stay in
  // force for the rest.
  if (line.Given("--high")) options.high_hz = ParseNumber("--high", high, 100, kNyquistHz);
  if (line.Given("--low")) options.low_hz = ParseNumber("--low", low, 100, kNyquistHz);
  if (line.Given("--lead-in")) options.lead_in_seconds = ParseNumber("--lead-in", lead_in, 0, 600);
  if (line.Given("--amplitude")) options.amplitude = ParseNumber("--amplitude", amplitude, 1, 127);
  if (line.Given("--noise")) options.noise = ParseNumber("--noise", noise, 0, 127);
  if (line.Given("--seed")) {
    // The upper limit is 2^32 - 1, the largest value the 32-bit seed holds, so the cast loses
    // nothing.
    options.noise_seed = static_cast<std::uint32_t>(ParseInteger("--seed", seed, 0, 4294967295));
  }
  if (line.Given("--speed")) options.speed = ParseNumber("--speed", speed, 0.5, 2);
  if (casio && own_tones) throw UsageError("--casio cannot be combined with --high or --low");
  // Compared after defaults and options have come together, so one option alone can fail: --high
  // 1000 is refused because the low tone is still 1200. Equal tones are refused too, as a 1 and a
  // 0 could not be told apart by pitch.
  if (options.low_hz >= options.high_hz) {
    throw UsageError("the --low tone must be lower than the --high tone");
  }
  const auto& operands = line.operands();
  if (operands.size() != 2) throw UsageError("synth needs two files: IN and OUT.wav");
  const std::string_view in = operands[0];
  const std::filesystem::path out(operands[1]);
  if (operands[1] == "-") throw UsageError("OUT.wav must be a file name");

  try {
    std::error_code error;
    // Checked before the input is read, so that a wrong output name does not first use up standard
    // input. With the error code passed in, a path that does not exist yet gives false and no
    // exception.
    if (std::filesystem::is_directory(out, error)) {
      throw FileError{out.string(), "is a folder"};
    }
    const std::vector<std::uint8_t> bytes = ReadInput(in);
    // Tested before the synthesis, which would otherwise have to build the oversized recording in
    // memory first.
    if (EstimatedSamples(bytes.size(), options) > kMaxSamples) {
      throw FileError{
          std::string(in == "-" ? "standard input" : in),
          "holds too many bytes for one recording (" + std::to_string(bytes.size()) + ")"};
    }
    const std::vector<std::uint8_t> samples = synth::SynthesizeSamples(bytes, options);
    // The complete WAV image exists in memory before the output file is touched, so a failure in
    // reading or synthesis leaves an existing file as it was.
    WriteWholeFile(out, synth::MakeWaveFile(samples));
  } catch (const FileError& error) {
    PrintFileError(error.file, error.message);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace taperix::cli
