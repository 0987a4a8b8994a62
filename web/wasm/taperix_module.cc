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
//   readsItself(head: Uint8Array): WAVE or AIFF, which scanWave and WaveScan read.
//   new PushedScan(taperix, format, name, channel)  the scan of a recording the page decodes a
//        piece at a time: format {rate, channels, frames, container, sampleFormat, bits};
//        .push(channels) one Float32Array a channel; .end(truncated); .buffered() the frames
//        pushed and not yet scanned; .listenFrames() what to push before the first step;
//        .step(), .finish(), .delete() as WaveScan's.
//        .found() the programs the scan has completed since the last call, in the order of the
//        recording, each as FoundProgramOf gives it (js_values.h): a take's live list.
//        .soFar() the program being read: {startSeconds, bytes, failed, lastCodes (its last
//        codes, at most 16)}, or null between programs.
//   new LevelMeter(rate)  the level meter's judgement of a take (scan/level_meter.h):
//        .feed(Float32Array) one channel's samples as they come -> the reading of the last tenth
//        of a second they completed (LevelReadingOf, js_values.h), or null; .delete().
//   takeWaveHeader(rate, frames) -> Uint8Array: the header of a 16-bit PCM mono WAVE file of
//        frames frames, which a take written as it comes carries in front of its samples.
//   takeFormat(rate) -> the format of such a file as a scan of it names it, for PushedScan.
//   decodingRate(format or null) -> the rate the browser decodes a compressed file at.
//   readWaveFrames(reader, name, first, count) -> one Float32Array a channel.
//   constants() -> the format's and the reading's constants the page needs (js_values.h).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "audio/aiff_source.h"
#include "audio/audio_error.h"
#include "audio/byte_source.h"
#include "audio/channel_choice.h"
#include "audio/channel_selector.h"
#include "audio/container_probe.h"
#include "audio/pushed_frames.h"
#include "audio/wave_source.h"
#include "encoder/program_encoder.h"
#include "encoder/recording_wave.h"
#include "format/frame.h"
#include "json/scan_json.h"
#include "scan/level_meter.h"
#include "scan/scan_file.h"
#include "scan/source_scan.h"
#include "encoder/ascii_respelling.h"
#include "encoder/encode_ranges.h"
#include "tokens/ascii_spellings.h"
#include "tokens/file_name.h"
#include "tokens/leading_bytes.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_file.h"
#include "tokens/token_table.h"
#include "wave/wave_writer.h"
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

// The container and sample format the page tells (probeContainer()'s result, or null).
audio::AudioFormat FormatOf(const val& format) {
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

// The recordings in bytes the module reads itself, as the tool reads them: WAVE and AIFF.
std::unique_ptr<audio::FrameSource> OpenBytes(audio::ByteSource& bytes, const std::string& name) {
  if (audio::AiffSource::LooksLikeAiff(bytes)) {
    return std::make_unique<audio::AiffSource>(bytes, name);
  }
  return std::make_unique<audio::WaveSource>(bytes, name);
}

// A figure of the encoder's settings: the options' key, its range, the error's kind.
struct RangedSetting {
  const char* key;
  encoder::NumberRange range;
  std::string_view kind;
  double* value;
};

// given: a field's text or a number; left as it is when undefined. An error value of kind, its
// token the text given, when the text is no number within range.
std::optional<val> ReadRanged(const val& given, encoder::NumberRange range, std::string_view kind,
                              double& value) {
  if (given.isUndefined() || given.isNull()) return std::nullopt;
  const std::string text = val::global("String")(given).as<std::string>();
  const std::optional<double> read = encoder::ReadNumberIn(text, range);
  if (!read) return ErrorOf(kind, "", encoder::NumberExpected(text, range), 0, 0, text);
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
      tokens::LoadTokenText(std::string(code.begin(), code.end()), tokens_, format::kCodeTable);
      tokens::LoadTokenText(std::string(alpha.begin(), alpha.end()), tokens_, format::kAlphaTable);
      if (!ascii_csv.isNull() && !ascii_csv.isUndefined()) {
        const std::vector<std::uint8_t> ascii = BytesOf(ascii_csv);
        tokens::LoadAsciiText(std::string(ascii.begin(), ascii.end()), tokens_);
      }
    } catch (const tokens::TokenFileError& error) {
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
      encoder::EncodeOptions encode;
      if (options["nominal"].as<bool>()) encode.tones = encoder::Tones::kNominal;
      // The figures as the encode command reads its options: the same ranges, the same words.
      double rate = 11025;
      for (const auto& [key, range, kind, value] :
           {RangedSetting{"leadIn", encoder::kLeadInSecondsRange, "badLeadIn",
                          &encode.lead_in_seconds},
            RangedSetting{"level", encoder::kLevelRange, "badLevel", &encode.level},
            RangedSetting{"rate", encoder::kRecordingRateRange, "badRate", &rate}}) {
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
        encode.leading = tokens::ParseLeadingBytes(options["leadingBytes"].as<std::string>());
      } else if (!options["number"].isUndefined()) {
        encode.leading = tokens::NumberedLeadingBytes(options["number"].as<int>());
      } else {
        const std::string name =
            options["name"].isUndefined() ? std::string() : options["name"].as<std::string>();
        encode.leading = tokens::NamedLeadingBytes(name, tokens_);
      }
      const std::string bits =
          options["bits"].isUndefined() ? "8" : options["bits"].as<std::string>();
      const encoder::SampleBits sample_bits = bits == "16"      ? encoder::SampleBits::k16
                                            : bits == "24"    ? encoder::SampleBits::k24
                                            : bits == "float" ? encoder::SampleBits::kFloat
                                                              : encoder::SampleBits::k8;
      const std::vector<std::uint8_t> bytes =
          encoder::EncodeProgramBytes(text, tokens_, encode.leading);
      val result = val::object();
      result.set("wav", Uint8ArrayOf(encoder::RecordingWave(
                            bytes, encode, static_cast<std::uint32_t>(rate), sample_bits)));
      return SuccessOf(result);
    } catch (const tokens::ProgramTextError& error) {
      return FailureOf(ErrorOf(error));
    } catch (const tokens::FileNameError& error) {
      return FailureOf(ErrorOf(error));
    } catch (const std::exception& error) {
      return FailureOf(ErrorOf("encodeFailed", "", error.what()));
    }
  }

  // The text respelled in pure 7-bit ASCII, as the encoder reads it: an outcome with {text}
  // (null where the program gives no text), or the encoder's error for the text.
  val AsciiText(const std::string& text) const {
    try {
      const std::optional<std::string> ascii = encoder::RespellInAscii(text, tokens_);
      val result = val::object();
      result.set("text", ascii ? val(*ascii) : val::null());
      return SuccessOf(result);
    } catch (const tokens::ProgramTextError& error) {
      return FailureOf(ErrorOf(error));
    }
  }

  const tokens::TokenTables& tokens() const { return tokens_; }

 private:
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

  tokens::TokenTables tokens_;
};

// A scan of a recording a block at a time, so that the page can go back to its event loop
// between blocks and read (or decode) the next stretch of the file meanwhile. Errors are kept,
// not thrown: step() then returns false and finish() gives the error result. The tables must
// outlive it. Start() opens the source and chooses the channel; the scans below call it when
// what it reads is there.
class BlockScan {
 public:
  BlockScan(const Taperix& taperix, const std::string& name, const std::string& channel)
      : tokens_(taperix.tokens()), name_(name), choice_(audio::ParseChannelChoice(channel)) {
    if (!choice_) error_ = UnknownChannel(name, channel);
  }
  virtual ~BlockScan() = default;

  bool Step() {
    if (!error_ && !scan_ && !started_) Start();
    bool more = false;
    if (!error_ && scan_) Guarded([&] { more = scan_->Step(); });
    return more;
  }

  val Found() {
    val found = val::array();
    for (; reported_ < programs_.size(); ++reported_) {
      found.call<void>("push", FoundProgramOf(programs_[reported_], tokens_));
    }
    return found;
  }

  val SoFar() const {
    if (error_ || !scan_) return val::null();
    const scan::ProgramSoFar so_far = scan_->program_so_far();
    if (so_far.codes.empty()) return val::null();
    constexpr std::size_t kShownCodes = 16;
    val last = val::array();
    const std::size_t from = so_far.codes.size() - std::min(so_far.codes.size(), kShownCodes);
    for (std::size_t k = from; k < so_far.codes.size(); ++k) last.call<void>("push", so_far.codes[k]);
    val result = val::object();
    result.set("startSeconds", so_far.start_seconds);
    result.set("bytes", static_cast<double>(so_far.codes.size()));
    result.set("failed", static_cast<double>(so_far.failed));
    result.set("lastCodes", last);
    return result;
  }

  val Finish() {
    if (!error_ && scan_) {
      Guarded([&] {
        scan::ScanFileResult result = scan_->Finish();
        result.programs = std::move(programs_);
        // A stream that did not announce its length has it once it has been read.
        if (result.format.frames == 0) result.format.frames = source_->position();
        finished_ = std::move(result);
      });
    }
    if (error_) return FailureOf(*error_);
    if (!finished_) return FailureOf(ErrorOf("scanFailed", name_, "no scan"));
    return SuccessOf(ResultOf(name_, *finished_, tokens_));
  }

 protected:
  // Opens the source (open() returns it) and chooses the channel.
  template <typename Open>
  void Start(Open open) {
    started_ = true;
    if (error_) return;
    Guarded([&] {
      source_ = open();
      scan_ = std::make_unique<scan::SourceScan>(
          *source_, *choice_, tokens_,
          [this](scan::ScannedProgram program) { programs_.push_back(std::move(program)); });
    });
  }
  virtual void Start() = 0;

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

  const std::string& name() const { return name_; }
  const scan::SourceScan* scan() const { return scan_.get(); }
  bool failed() const { return error_.has_value(); }

 private:
  const tokens::TokenTables& tokens_;
  std::string name_;
  std::optional<audio::ChannelChoice> choice_;
  bool started_ = false;
  std::unique_ptr<audio::FrameSource> source_;
  std::unique_ptr<scan::SourceScan> scan_;
  std::vector<scan::ScannedProgram> programs_;
  std::size_t reported_ = 0;  // programs_ found() has handed on
  std::optional<scan::ScanFileResult> finished_;
  std::optional<val> error_;
};

// A WAVE (or AIFF) file read through the page's reader, from the start.
class WaveScan final : public BlockScan {
 public:
  WaveScan(const Taperix& taperix, val reader, const std::string& name, const std::string& channel)
      : BlockScan(taperix, name, channel), bytes_(std::move(reader)) {
    Start();
  }

  double Progress() const { return scan() ? scan()->progress() : 0.0; }

 private:
  void Start() override {
    BlockScan::Start([&] { return OpenBytes(bytes_, name()); });
  }

  JsByteSource bytes_;
};

// A recording decoded by the page a piece at a time: push() hands in each piece, one
// Float32Array a channel; end(truncated) when the decoder is done. The channel is chosen at the
// first step(), which the page calls once the first listenFrames() are pushed (or the end);
// before each further step, frames must be pushed or the end told, since frames not yet pushed
// are not waited for.
class PushedScan final : public BlockScan {
 public:
  PushedScan(const Taperix& taperix, val format, const std::string& name,
             const std::string& channel)
      : BlockScan(taperix, name, channel) {
    Guarded([&] {
      audio::AudioFormat described = FormatOf(format);
      described.sample_rate = format["rate"].as<std::uint32_t>();
      described.channels = format["channels"].as<int>();
      if (!format["frames"].isUndefined() && !format["frames"].isNull()) {
        described.frames = static_cast<std::uint64_t>(format["frames"].as<double>());
      }
      const auto listen =
          static_cast<std::uint64_t>(audio::kAutoListenSeconds * described.sample_rate);
      frames_owned_ = std::make_unique<audio::PushedFrames>(std::move(described), name, listen);
      frames_ = frames_owned_.get();
    });
  }

  void Push(val channels) {
    if (!frames_) return;
    const auto count = channels["length"].as<std::size_t>();
    if (count != static_cast<std::size_t>(frames_->format().channels) || count == 0) return;
    const auto length = channels[0]["length"].as<std::size_t>();
    one_.resize(length);
    interleaved_.resize(length * count);
    for (std::size_t c = 0; c < count; ++c) {
      val(emscripten::typed_memory_view(length, one_.data())).call<void>("set", channels[c]);
      for (std::size_t k = 0; k < length; ++k) interleaved_[k * count + c] = one_[k];
    }
    frames_->Push(interleaved_);
  }

  void End(bool truncated) {
    if (frames_) frames_->End(truncated);
  }

  double Buffered() const { return frames_ ? static_cast<double>(frames_->buffered_frames()) : 0; }

  double ListenFrames() const {
    return frames_ ? audio::kAutoListenSeconds * frames_->format().sample_rate : 0;
  }

 private:
  void Start() override {
    BlockScan::Start([&]() -> std::unique_ptr<audio::FrameSource> {
      if (!frames_owned_) throw std::runtime_error("no recording");
      return std::move(frames_owned_);
    });
  }

  std::unique_ptr<audio::PushedFrames> frames_owned_;
  audio::PushedFrames* frames_ = nullptr;
  std::vector<float> one_;
  std::vector<float> interleaved_;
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
    const std::unique_ptr<audio::FrameSource> wave = OpenBytes(bytes, name);
    if (auto* aiff = dynamic_cast<audio::AiffSource*>(wave.get())) {
      aiff->Seek(static_cast<std::uint64_t>(first));
    } else {
      static_cast<audio::WaveSource*>(wave.get())->Seek(static_cast<std::uint64_t>(first));
    }
    const auto width = static_cast<std::size_t>(wave->format().channels);
    std::vector<float> interleaved(static_cast<std::size_t>(count) * width);
    const std::size_t frames = wave->ReadFrames(interleaved);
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

// The level meter of a take, for the page's worker.
class TakeLevelMeter {
 public:
  explicit TakeLevelMeter(double rate) : meter_(rate) {}

  val Feed(val samples) {
    const auto length = samples["length"].as<std::size_t>();
    samples_.resize(length);
    val(emscripten::typed_memory_view(length, samples_.data())).call<void>("set", samples);
    const std::optional<scan::LevelReading> reading = meter_.Feed(samples_);
    return reading ? LevelReadingOf(*reading) : val::null();
  }

 private:
  scan::LevelMeter meter_;
  std::vector<float> samples_;
};

// A take's samples are 16-bit PCM, mono, as the window's take file holds them.
constexpr std::uint16_t kTakeBits = 16;

val TakeWaveHeader(double rate, double frames) {
  wave::WaveFormat format;
  format.sample_rate = static_cast<std::uint32_t>(rate);
  format.bits_per_sample = kTakeBits;
  // A take past what a WAVE header can count keeps its samples; the header counts what fits.
  const double bytes = std::min(frames * (kTakeBits / 8), 4294967295.0 - 36);
  format.data_size = static_cast<std::uint32_t>(bytes);
  format.riff_size = static_cast<std::uint32_t>(bytes + 36);
  return Uint8ArrayOf(wave::MakeWaveFile({}, format));
}

// What a take's WAVE file is, as the scan of the file names it: {container, sampleFormat, bits,
// rate, channels, frames: 0}, the format a take's PushedScan is given.
val TakeFormat(double rate) {
  const val header = TakeWaveHeader(rate, 0);
  const std::vector<std::uint8_t> bytes = BytesOf(header);
  audio::MemoryByteSource source(bytes);
  const audio::WaveSource wave(source, "take");
  val out = val::object();
  out.set("container", wave.format().container);
  out.set("sampleFormat", wave.format().sample_format);
  out.set("bits", wave.format().bits_per_sample ? val(*wave.format().bits_per_sample) : val::null());
  out.set("rate", rate);
  out.set("channels", 1);
  out.set("frames", 0);
  return out;
}

bool LooksLikeWave(val head) {
  const std::vector<std::uint8_t> bytes = BytesOf(head);
  audio::MemoryByteSource source(bytes);
  return audio::WaveSource::LooksLikeWave(source);
}

// WAVE or AIFF: a recording the module reads from its bytes, not one for a decoder.
bool ReadsItself(val head) {
  const std::vector<std::uint8_t> bytes = BytesOf(head);
  audio::MemoryByteSource source(bytes);
  return audio::WaveSource::LooksLikeWave(source) || audio::AiffSource::LooksLikeAiff(source);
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
  out.set("frames", static_cast<double>(format->frames));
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
  using taperix::web::BlockScan;
  emscripten::class_<BlockScan>("BlockScan")
      .function("step", &BlockScan::Step)
      .function("found", &BlockScan::Found)
      .function("soFar", &BlockScan::SoFar)
      .function("finish", &BlockScan::Finish);
  emscripten::class_<taperix::web::WaveScan, emscripten::base<BlockScan>>("WaveScan")
      .constructor<const Taperix&, val, std::string, std::string>()
      .function("progress", &taperix::web::WaveScan::Progress);
  using taperix::web::PushedScan;
  emscripten::class_<PushedScan, emscripten::base<BlockScan>>("PushedScan")
      .constructor<const Taperix&, val, std::string, std::string>()
      .function("push", &PushedScan::Push)
      .function("end", &PushedScan::End)
      .function("buffered", &PushedScan::Buffered)
      .function("listenFrames", &PushedScan::ListenFrames);
  using taperix::web::TakeLevelMeter;
  emscripten::class_<TakeLevelMeter>("LevelMeter")
      .constructor<double>()
      .function("feed", &TakeLevelMeter::Feed);
  emscripten::function("takeWaveHeader", &taperix::web::TakeWaveHeader);
  emscripten::function("takeFormat", &taperix::web::TakeFormat);
  emscripten::function("readWaveFrames", &taperix::web::ReadWaveFrames);
  emscripten::function("looksLikeWave", &taperix::web::LooksLikeWave);
  emscripten::function("readsItself", &taperix::web::ReadsItself);
  emscripten::function("probeContainer", &taperix::web::ProbeContainer);
  emscripten::function("decodingRate", &taperix::web::DecodingRate);
  emscripten::function("constants", &taperix::web::Constants);
}
