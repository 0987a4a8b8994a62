/*
 * Converts scan results, level readings, errors and limits of the core into plain JavaScript
 * values for the page. The different error types all end in the same object shape, told apart by a
 * kind string. SuccessOf and FailureOf then wrap a result or an error in an outcome that has both
 * keys, with the unused one null. The key and kind strings are the interface to the JavaScript
 * side, so renaming one here changes what that side receives.
 */
#include "web/wasm/js_values.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "audio/audio_format.h"
#include "audio/container_probe.h"
#include "audio/mono_reader.h"
#include "encoder/program_encoder.h"
#include "format/frame.h"
#include "format/tones.h"
#include "json/scan_json.h"
#include "encoder/encode_ranges.h"
#include "tokens/file_name.h"

namespace taperix::web {
namespace {

using emscripten::val;

// A WAVE file's widest samples are 64-bit floats.
constexpr std::size_t kWidestSampleBytes = sizeof(double);
// What the browser decodes at when the file's header does not tell its rate.
constexpr double kCommonDecodingRate = 48000;

std::string_view KindOf(audio::AudioError::Reason reason) {
  using Reason = audio::AudioError::Reason;
  // Without a default case, a compiler with enum warnings on can point out a reason that has no
  // string yet. The return after the switch covers a value that matches no case.
  switch (reason) {
    case Reason::kMissing:
      return "missing";
    case Reason::kNotRegularFile:
      return "notRegularFile";
    case Reason::kEmpty:
      return "empty";
    case Reason::kNotAudio:
      return "notAudio";
    case Reason::kUnsupportedEncoding:
      return "unsupportedEncoding";
    case Reason::kImpossibleFormat:
      return "impossibleFormat";
    case Reason::kNoSuchChannel:
      return "noSuchChannel";
    case Reason::kReadFailed:
      return "readFailed";
  }
  return "notAudio";
}

std::string_view KindOf(tokens::ProgramTextError::Kind kind) {
  using Kind = tokens::ProgramTextError::Kind;
  switch (kind) {
    case Kind::kEmpty:
      return "emptyText";
    case Kind::kUnknownToken:
      return "unknownToken";
    case Kind::kUnclosedQuote:
      return "unclosedQuote";
    case Kind::kEndCode:
      return "endCode";
    case Kind::kOnlyProgramArea:
      return "onlyProgramArea";
    case Kind::kTooManySteps:
      return "tooManySteps";
  }
  // Reached only by a value outside the cases above.
  return "unknownToken";
}

// The core's messages carry their place in front ("<file>: ", "line L, column C: "), as the
// command-line tool prints them; the page words the place itself, so it is left off here.
std::string_view WithoutPrefix(std::string_view message, std::string_view prefix) {
  // With the prefix "a.wav: ", "a.wav: no data" becomes "no data"; a message that does not start
  // with the prefix passes unchanged, and an empty prefix removes nothing. The result is a view
  // into message, so it must not outlive that text.
  return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

}  // namespace

val ResultOf(const std::string& name, const scan::ScanFileResult& scan, const tokens::TokenTables& tokens) {
  val listings = val::array();
  val ascii_texts = val::array();
  for (const scan::ScannedProgram& program : scan.programs) {
    val lines = val::array();
    for (const std::string& line : program.listing) lines.call<void>("push", line);
    listings.call<void>("push", lines);
    const std::optional<std::string> ascii = scan::AsciiTextOf(program, tokens);
    // A program without ASCII text still gets an entry, null, so that index k means the same
    // program in listings and asciiTexts.
    ascii_texts.call<void>("push", ascii ? val(*ascii) : val::null());
  }
  val result = val::object();
  result.set("json", json::FormatScanJsonLine(name, scan));
  result.set("listings", listings);
  result.set("asciiTexts", ascii_texts);
  return result;
}

// The single-program counterpart of ResultOf: the same listing and ASCII conversion, but the JSON
// describes one program and the keys hold values instead of arrays.
val FoundProgramOf(const scan::ScannedProgram& program, const tokens::TokenTables& tokens) {
  val lines = val::array();
  for (const std::string& line : program.listing) lines.call<void>("push", line);
  const std::optional<std::string> ascii = scan::AsciiTextOf(program, tokens);
  val found = val::object();
  found.set("json", json::FormatScanProgramJson(program));
  found.set("listing", lines);
  found.set("asciiText", ascii ? val(*ascii) : val::null());
  return found;
}

val LevelReadingOf(const scan::LevelReading& reading) {
  using Advice = scan::LevelAdvice;
  // Start value for kGood, whose case only breaks, and for a value that matches no case.
  const char* advice = "good";
  switch (reading.advice) {
    case Advice::kNoSignal:
      advice = "noSignal";
      break;
    case Advice::kClipping:
      advice = "clipping";
      break;
    case Advice::kTooQuiet:
      advice = "tooQuiet";
      break;
    case Advice::kLeadIn:
      advice = "leadIn";
      break;
    case Advice::kGood:
      break;
  }
  val out = val::object();
  out.set("peak", reading.peak);
  out.set("clipping", reading.clipping);
  // Wrapped because embind turns a std::string into a JavaScript string but does not do so for a
  // raw char pointer.
  out.set("advice", std::string(advice));
  out.set("leadInHz", reading.lead_in_hz);
  out.set("speed", reading.speed);
  out.set("trouble", reading.trouble());
  return out;
}

// Builds the object for the overloads below. Every key is set each time; a line and column of 0
// and an empty file or token mean that the error has no such detail.
val ErrorOf(std::string_view kind, std::string_view file, std::string_view message, int line,
            int column, std::string_view token) {
  val error = val::object();
  error.set("kind", std::string(kind));
  error.set("file", std::string(file));
  error.set("line", line);
  error.set("column", column);
  error.set("token", std::string(token));
  error.set("message", std::string(message));
  return error;
}

val ErrorOf(const audio::AudioError& error) {
  // The joined prefix is a temporary, which is fine here because the view returned points into
  // error.what(), not into the prefix.
  return ErrorOf(KindOf(error.reason()), error.file_name(),
                 WithoutPrefix(error.what(), error.file_name() + ": "));
}

val ErrorOf(const tokens::ProgramTextError& error) {
  const std::string place = error.line() > 0
                                ? "line " + std::to_string(error.line()) + ", column " +
                                      std::to_string(error.column()) + ": "
                                : std::string();
  return ErrorOf(KindOf(error.kind()), "", WithoutPrefix(error.what(), place), error.line(),
                 error.column(), error.token());
}

val ErrorOf(const tokens::FileNameError& error) {
  using Problem = tokens::FileNameError::Problem;
  // A problem other than the two tested here is reported as nameSwitchesToAlpha, so a new Problem
  // value needs a test of its own.
  const std::string_view kind = error.problem() == Problem::kTooLong ? "nameTooLong"
                                : error.problem() == Problem::kNotNameCharacter
                                    ? "notNameCharacter"
                                    : "nameSwitchesToAlpha";
  // A file name has no line or column, hence the zeros; the character concerned travels as the
  // token.
  return ErrorOf(kind, "", error.what(), 0, 0, error.character());
}

val SuccessOf(val result) {
  val outcome = val::object();
  outcome.set("result", std::move(result));
  outcome.set("error", val::null());
  return outcome;
}

val FailureOf(val error) {
  val outcome = val::object();
  outcome.set("result", val::null());
  outcome.set("error", std::move(error));
  return outcome;
}

val Constants() {
  // Built only to read its default values, so the defaults given to the page follow those of the
  // encoder.
  const encoder::EncodeOptions encode;
  val constants = val::object();
  constants.set("bitsPerFrame", format::kFrameBits);
  constants.set("minSampleRate", format::kMinSampleRate);
  constants.set("maxSampleRate", format::kMaxSampleRate);
  // Sized for the widest sample: 1000 samples would need 8000 bytes. The cast to double makes it
  // an ordinary JavaScript number.
  constants.set("blockBytes", static_cast<double>(audio::kMaxBlockSamples * kWidestSampleBytes));
  constants.set("blockFrames", static_cast<double>(audio::kMaxBlockFrames));
  constants.set("probeBytes", static_cast<double>(audio::kProbeBytes));
  constants.set("fileNameLength", tokens::kFileNameLength);
  constants.set("nominalHighHz", format::kNominalHighHz);
  constants.set("machineHighHz", format::kMachineHighHz);
  constants.set("machineLowHz", format::kMachineLowHz);
  constants.set("nominalLowHz", format::kNominalLowHz);
  constants.set("defaultLeadInSeconds", encode.lead_in_seconds);
  constants.set("defaultLevel", encode.level);
  constants.set("minLeadInSeconds", encoder::kLeadInSecondsRange.min);
  constants.set("maxLeadInSeconds", encoder::kLeadInSecondsRange.max);
  constants.set("minLevel", encoder::kLevelRange.min);
  constants.set("maxLevel", encoder::kLevelRange.max);
  constants.set("noSignalPeak", scan::kNoSignalPeak);
  constants.set("quietPeak", scan::kQuietPeak);
  constants.set("clipLevel", scan::kClipLevel);
  constants.set("levelReadingSeconds", scan::kLevelReadingSeconds);
  return constants;
}

// Picks the rate to decode at: the one the header gave if it lies within the limits, both
// included, otherwise 48000. A header rate of 44100 within them is returned as it is; null or
// undefined, meaning no format, gives 48000.
double DecodingRate(val format) {
  if (format.isNull() || format.isUndefined()) return kCommonDecodingRate;
  const double rate = format["rate"].as<double>();
  // A NaN rate fails both comparisons and so takes the common rate too. JsChannelsSource checks
  // against the same two limits, so a rate from outside them would be refused there.
  return rate >= format::kMinSampleRate && rate <= format::kMaxSampleRate ? rate
                                                                        : kCommonDecodingRate;
}

}  // namespace taperix::web
