// The web page's WebAssembly module: a thin layer of bindings over the core. Everything the page
// shows is computed here, by the same code as the command-line tool: the scan (robust_decoder/,
// scan/), the channel choice (audio/), the listing, token texts and program text (tokens/), the
// JSON line of `taperix-cli scan --json` (json/) and the encoder (synth/). Built as an ES module
// whose default export is createTaperix().
//
// Interface (JavaScript), all results plain objects; outcome, result and error as
// web/wasm/js_values.h describes them:
//   new Taperix(codeCsv, alphaCsv, asciiCsv) token tables from the bytes (Uint8Array) of
//                                           Daten/*.csv, asciiCsv (the ASCII spellings) null
//                                           where there is none; throws an Error when one cannot
//                                           be read
//   .scanWave(reader, name, channel, onProgress) -> outcome with a scan's result
//        reader: {size: number, read(offset, length): Uint8Array}, called with slices as the
//        scan goes; channel: "auto", "left", "right", "mix" or a number; onProgress(0..1).
//   new WaveScan(taperix, reader, name, channel)   the same scan of a WAVE file a block at a time:
//        .step() scans the next block and returns false at the end (or on an error);
//        .progress() 0..1; .finish() the outcome as scanWave's; .delete() when done with it.
//   .scanSamples(channels, rate, format, name, channel, onProgress) -> outcome as scanWave's
//        channels: Float32Array per channel, as the browser decoded them; format: the
//        probeContainer() result or {} (container, sampleFormat, bits).
//   .encode reads program text in the tables' signs and in the ASCII spellings alike.
//   .asciiText(text) -> outcome with {text}: the program text respelled in 7-bit ASCII (null
//     where it gives none), as encode reads it; encode's errors for text it cannot read.
//   .encode(text, options) -> outcome with {wav: Uint8Array}; options as the encode command's:
//     nominal, leadIn, level, rate, bits ("8", "16", "24", "float"), parity ("even", "odd"),
//     name (FX-602P/603P file name) or number (FX-502P file number) or leadingBytes
//     ("00 00 ..."); leadIn, level and rate undefined for the defaults, else a number or the
//     field's text, read and bounded as the encode command reads --lead-in, --level and
//     --rate (an error of kind badLeadIn, badLevel or badRate, token the text given).
//   looksLikeWave(head: Uint8Array), probeContainer(head: Uint8Array) -> format or null.
//   decodingRate(format or null) -> the rate the browser decodes a compressed file at.
//   readWaveFrames(reader, name, first, count) -> one Float32Array a channel.
//   constants() -> the format's and the reading's constants the page needs (js_values.h).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_error.h"
#include "audio/byte_source.h"
#include "audio/channel_choice.h"
#include "audio/container_probe.h"
#include "audio/wave_source.h"
#include "format/frame.h"
#include "json/scan_json.h"
#include "scan/scan_file.h"
#include "scan/source_scan.h"
#include "synth/ascii_respelling.h"
#include "synth/encode_ranges.h"
#include "synth/program_encoder.h"
#include "synth/recording_wave.h"
#include "tokens/ascii_spellings.h"
#include "tokens/file_name.h"
#include "tokens/leading_bytes.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_file.h"
#include "tokens/token_table.h"
#include "web/wasm/js_sources.h"
#include "web/wasm/js_values.h"

namespace taperix::web {
namespace {

using emscripten::val;

std::vector<std::uint8_t> BytesOf(const val& array) {
  return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

val Uint8ArrayOf(const std::vector<std::uint8_t>& bytes) {
  // A copy: the view into the module's memory would go stale when the memory grows.
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(), bytes.data()))
      .call<val>("slice");
}

val UnknownChannel(const std::string& name, const std::string& channel) {
  return ErrorOf("unknownChannel", name, "unknown channel choice: " + channel);
}

// A figure of the encoder's settings: the options' key, its range, the error's kind.
struct RangedSetting {
  const char* key;
  synth::NumberRange range;
  std::string_view kind;
  double* value;
};

// given: a field's text or a number; left as it is when undefined. An error value of kind, its
// token the text given, when the text is no number within range.
std::optional<val> ReadRanged(const val& given, synth::NumberRange range, std::string_view kind,
                              double& value) {
  if (given.isUndefined() || given.isNull()) return std::nullopt;
  const std::string text = val::global("String")(given).as<std::string>();
  const std::optional<double> read = synth::ReadNumberIn(text, range);
  if (!read) return ErrorOf(kind, "", synth::NumberExpected(text, range), 0, 0, text);
  value = *read;
  return std::nullopt;
}

class Taperix {
 public:
  // The tables' bytes as they stand in the files (Uint8Array), not text decoded by the browser.
  // Without the spellings the tables still read and write their own texts, as for the
  // command-line tool when Ascii.csv is missing.
  Taperix(val code_csv, val alpha_csv, val ascii_csv) {
    try {
      const std::vector<std::uint8_t> code = BytesOf(code_csv);
      const std::vector<std::uint8_t> alpha = BytesOf(alpha_csv);
      LoadTokenText(std::string(code.begin(), code.end()), tokens_, kCodeTable);
      LoadTokenText(std::string(alpha.begin(), alpha.end()), tokens_, kAlphaTable);
      if (!ascii_csv.isNull() && !ascii_csv.isUndefined()) {
        const std::vector<std::uint8_t> ascii = BytesOf(ascii_csv);
        LoadAsciiText(std::string(ascii.begin(), ascii.end()), tokens_);
      }
    } catch (const TokenFileError& error) {
      val::global("Error").new_(std::string(error.what())).throw_();
    }
  }

  val ScanWave(val reader, const std::string& name, const std::string& channel,
               val on_progress) const;

  val ScanSamples(val channels, double rate, val format, const std::string& name,
                  const std::string& channel, val on_progress) const {
    return Scan(name, channel, on_progress, [&]() -> std::unique_ptr<audio::FrameSource> {
      return std::make_unique<JsChannelsSource>(channels, rate, FormatOf(format), name);
    });
  }

  val Encode(const std::string& text, val options) const {
    try {
      synth::EncodeOptions encode;
      if (options["nominal"].as<bool>()) encode.tones = synth::Tones::kNominal;
      // The figures as the encode command reads its options: the same ranges, the same words.
      double rate = 11025;
      for (const auto& [key, range, kind, value] :
           {RangedSetting{"leadIn", synth::kLeadInSecondsRange, "badLeadIn",
                          &encode.lead_in_seconds},
            RangedSetting{"level", synth::kLevelRange, "badLevel", &encode.level},
            RangedSetting{"rate", synth::kRecordingRateRange, "badRate", &rate}}) {
        if (std::optional<val> error = ReadRanged(options[key], range, kind, *value)) {
          return FailureOf(*error);
        }
      }
      if (!options["parity"].isUndefined() && options["parity"].as<std::string>() == "odd") {
        encode.parity = format::ParitySense::kOdd;
      }
      // As the encode command: the leading bytes given, else an FX-502P file number, else an
      // FX-602P/603P file name (six blanks when none is given).
      if (!options["leadingBytes"].isUndefined()) {
        encode.leading = ParseLeadingBytes(options["leadingBytes"].as<std::string>());
      } else if (!options["number"].isUndefined()) {
        encode.leading = NumberedLeadingBytes(options["number"].as<int>());
      } else {
        const std::string name =
            options["name"].isUndefined() ? std::string() : options["name"].as<std::string>();
        encode.leading = NamedLeadingBytes(name, tokens_);
      }
      const std::string bits =
          options["bits"].isUndefined() ? "8" : options["bits"].as<std::string>();
      const synth::SampleBits sample_bits = bits == "16"      ? synth::SampleBits::k16
                                            : bits == "24"    ? synth::SampleBits::k24
                                            : bits == "float" ? synth::SampleBits::kFloat
                                                              : synth::SampleBits::k8;
      const std::vector<std::uint8_t> bytes =
          synth::EncodeProgramBytes(text, tokens_, encode.leading);
      val result = val::object();
      result.set("wav", Uint8ArrayOf(synth::RecordingWave(
                            bytes, encode, static_cast<std::uint32_t>(rate), sample_bits)));
      return SuccessOf(result);
    } catch (const ProgramTextError& error) {
      return FailureOf(ErrorOf(error));
    } catch (const FileNameError& error) {
      return FailureOf(ErrorOf(error));
    } catch (const std::exception& error) {
      return FailureOf(ErrorOf("encodeFailed", "", error.what()));
    }
  }

  // The text respelled in pure 7-bit ASCII, as the encoder reads it: an outcome with {text}
  // (null where the program gives no text), or the encoder's error for the text.
  val AsciiText(const std::string& text) const {
    try {
      const std::optional<std::string> ascii = synth::RespellInAscii(text, tokens_);
      val result = val::object();
      result.set("text", ascii ? val(*ascii) : val::null());
      return SuccessOf(result);
    } catch (const ProgramTextError& error) {
      return FailureOf(ErrorOf(error));
    }
  }

  const TokenTables& tokens() const { return tokens_; }

 private:
  static audio::AudioFormat FormatOf(const val& format) {
    audio::AudioFormat out;
    if (format.isNull() || format.isUndefined()) return out;
    if (!format["container"].isUndefined()) out.container = format["container"].as<std::string>();
    if (!format["sampleFormat"].isUndefined()) {
      out.sample_format = format["sampleFormat"].as<std::string>();
    }
    if (!format["bits"].isUndefined() && !format["bits"].isNull()) {
      out.bits_per_sample = format["bits"].as<int>();
    }
    return out;
  }

  template <typename Open>
  val Scan(const std::string& name, const std::string& channel, val on_progress, Open open) const {
    const std::optional<audio::ChannelChoice> choice = audio::ParseChannelChoice(channel);
    if (!choice) return FailureOf(UnknownChannel(name, channel));
    try {
      const std::unique_ptr<audio::FrameSource> source = open();
      const scan::ScanProgress progress = [&](double share) {
        if (!on_progress.isUndefined()) on_progress(share);
      };
      return SuccessOf(
          ResultOf(name, scan::ScanSource(*source, *choice, tokens_, progress), tokens_));
    } catch (const audio::AudioError& error) {
      return FailureOf(ErrorOf(error));
    } catch (const std::exception& error) {
      return FailureOf(ErrorOf("scanFailed", name, error.what()));
    }
  }

  TokenTables tokens_;
};

// A scan of a WAVE file a block at a time, so that the page can go back to its event loop
// between blocks and read the next stretch of the file meanwhile. Errors are kept, not thrown:
// step() then returns false and finish() gives the error result. The tables must outlive it.
class WaveScan {
 public:
  WaveScan(const Taperix& taperix, val reader, const std::string& name, const std::string& channel)
      : tokens_(taperix.tokens()), bytes_(std::move(reader)), name_(name) {
    const std::optional<audio::ChannelChoice> choice = audio::ParseChannelChoice(channel);
    if (!choice) {
      error_ = UnknownChannel(name, channel);
      return;
    }
    Guarded([&] {
      wave_ = std::make_unique<audio::WaveSource>(bytes_, name_);
      scan_ = std::make_unique<scan::SourceScan>(
          *wave_, *choice, tokens_,
          [this](scan::ScannedProgram program) { programs_.push_back(std::move(program)); });
    });
  }

  bool Step() {
    bool more = false;
    if (!error_ && scan_) Guarded([&] { more = scan_->Step(); });
    return more;
  }

  double Progress() const { return scan_ ? scan_->progress() : 0.0; }

  val Finish() {
    if (!error_ && scan_) {
      Guarded([&] {
        scan::ScanFileResult result = scan_->Finish();
        result.programs = std::move(programs_);
        finished_ = std::move(result);
      });
    }
    if (error_) return FailureOf(*error_);
    if (!finished_) return FailureOf(ErrorOf("scanFailed", name_, "no scan"));
    return SuccessOf(ResultOf(name_, *finished_, tokens_));
  }

 private:
  template <typename Work>
  void Guarded(Work work) {
    try {
      work();
    } catch (const audio::AudioError& error) {
      error_ = ErrorOf(error);
    } catch (const std::exception& error) {
      error_ = ErrorOf("scanFailed", name_, error.what());
    }
  }

  const TokenTables& tokens_;
  JsByteSource bytes_;
  std::string name_;
  std::unique_ptr<audio::WaveSource> wave_;
  std::unique_ptr<scan::SourceScan> scan_;
  std::vector<scan::ScannedProgram> programs_;
  std::optional<scan::ScanFileResult> finished_;
  std::optional<val> error_;
};

val Taperix::ScanWave(val reader, const std::string& name, const std::string& channel,
                      val on_progress) const {
  WaveScan scan(*this, std::move(reader), name, channel);
  const bool call = !on_progress.isUndefined();
  while (scan.Step()) {
    if (call) on_progress(scan.Progress());
  }
  val outcome = scan.Finish();
  if (call && outcome["error"].isNull()) on_progress(1.0);
  return outcome;
}

// Frames first to first + count of a WAVE file, one Float32Array a channel: what the page draws
// and plays. An outcome: an error when the file cannot be read.
val ReadWaveFrames(val reader, const std::string& name, double first, double count) {
  JsByteSource bytes(reader);
  val channels = val::array();
  try {
    audio::WaveSource wave(bytes, name);
    wave.Seek(static_cast<std::uint64_t>(first));
    const auto width = static_cast<std::size_t>(wave.format().channels);
    std::vector<float> interleaved(static_cast<std::size_t>(count) * width);
    const std::size_t frames = wave.ReadFrames(interleaved);
    std::vector<float> one(frames);
    for (std::size_t c = 0; c < width; ++c) {
      for (std::size_t k = 0; k < frames; ++k) one[k] = interleaved[k * width + c];
      channels.call<void>("push", val::global("Float32Array")
                                      .new_(emscripten::typed_memory_view(frames, one.data()))
                                      .call<val>("slice"));
    }
  } catch (const audio::AudioError& error) {
    return FailureOf(ErrorOf(error));
  } catch (const std::exception& error) {
    return FailureOf(ErrorOf("readFailed", name, error.what()));
  }
  return SuccessOf(channels);
}

bool LooksLikeWave(val head) {
  const std::vector<std::uint8_t> bytes = BytesOf(head);
  audio::MemoryByteSource source(bytes);
  return audio::WaveSource::LooksLikeWave(source);
}

val ProbeContainer(val head) {
  const std::vector<std::uint8_t> bytes = BytesOf(head);
  const std::optional<audio::AudioFormat> format = audio::ProbeContainer(bytes);
  if (!format) return val::null();
  val out = val::object();
  out.set("container", format->container);
  out.set("sampleFormat", format->sample_format);
  out.set("rate", format->sample_rate);
  out.set("channels", format->channels);
  out.set("bits", format->bits_per_sample ? val(*format->bits_per_sample) : val::null());
  return out;
}

}  // namespace
}  // namespace taperix::web

EMSCRIPTEN_BINDINGS(taperix) {
  using emscripten::val;
  using taperix::web::Taperix;
  emscripten::class_<Taperix>("Taperix")
      .constructor<val, val, val>()
      .function("scanWave", &Taperix::ScanWave)
      .function("scanSamples", &Taperix::ScanSamples)
      .function("encode", &Taperix::Encode)
      .function("asciiText", &Taperix::AsciiText);
  emscripten::class_<taperix::web::WaveScan>("WaveScan")
      .constructor<const Taperix&, val, std::string, std::string>()
      .function("step", &taperix::web::WaveScan::Step)
      .function("progress", &taperix::web::WaveScan::Progress)
      .function("finish", &taperix::web::WaveScan::Finish);
  emscripten::function("readWaveFrames", &taperix::web::ReadWaveFrames);
  emscripten::function("looksLikeWave", &taperix::web::LooksLikeWave);
  emscripten::function("probeContainer", &taperix::web::ProbeContainer);
  emscripten::function("decodingRate", &taperix::web::DecodingRate);
  emscripten::function("constants", &taperix::web::Constants);
}
