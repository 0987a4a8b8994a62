#include "tests/support/bad_recordings.h"

#include <random>
#include <utility>

#include "synth/tape_synth.h"
#include "wave/format_check.h"
#include "wave/wave_header.h"

namespace taperix::testing {
namespace {

using synth::MakeWaveFile;
using synth::SynthesizeSamples;
using synth::SynthOptions;
using synth::WaveFormat;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kRate = 11025;

// A well-formed format with one field changed.
template <typename Field, typename Value>
WaveFormat With(Field WaveFormat::*field, Value value) {
  WaveFormat format;
  format.*field = value;
  return format;
}

// A recording of the table's program with the synthesizer's defaults.
Bytes ProgramSamples(const SynthOptions& options = {}) {
  return SynthesizeSamples(TableProgram(), options);
}

// Rows build their bytes only when a test asks for them: every test process registers the
// whole table, but each test writes one file.
std::function<std::filesystem::path(const TempDir&)> File(std::string name,
                                                          std::function<Bytes()> bytes) {
  return [name = std::move(name), bytes = std::move(bytes)](const TempDir& dir) {
    return dir.Write(name, bytes());
  };
}

Bytes FirstBytes(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// The whole recording, cut after the lead-in and the first `frames` frames.
Bytes CutAfterFrames(int frames) {
  const SynthOptions options;
  const Bytes file = MakeWaveFile(ProgramSamples(options));
  const double seconds =
      options.leading_silence_seconds + options.lead_in_seconds + frames * 12 / 300.0;
  return Bytes(file.begin(), file.begin() + 44 + static_cast<std::ptrdiff_t>(seconds * kRate));
}

// Signed 16-bit samples of the same signal, as a 16-bit recorder writes them.
Bytes SixteenBit(const Bytes& samples) {
  Bytes out;
  for (const std::uint8_t sample : samples) {
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(sample - 128));
  }
  return out;
}

// Both channels carry the signal, interleaved.
Bytes Stereo(const Bytes& samples) {
  Bytes out;
  for (const std::uint8_t sample : samples) out.insert(out.end(), {sample, sample});
  return out;
}

Bytes Noise(std::size_t count) {
  std::mt19937 random(11);
  Bytes out(count);
  for (auto& sample : out) sample = static_cast<std::uint8_t>(random() & 0xFF);
  return out;
}

// No bytes, no tones: what the recorder gives before and after a program.
SynthOptions NoTone() {
  SynthOptions options;
  options.lead_in_seconds = 0;
  options.trailer_seconds = 0;
  options.leading_silence_seconds = 1;
  return options;
}

}  // namespace

std::vector<std::uint8_t> TableProgram() {
  return {1, 2, 3, 4, 5, 6, 7, 8, 0x10, 0x0D, 43, 0x41, 0x42, 0x5B, 0x0A, 43, 0x20, 255, 0};
}

std::vector<BadRecording> BadRecordings() {
  SynthOptions only_lead_in;
  only_lead_in.lead_in_seconds = 1;
  SynthOptions endless_lead_in = only_lead_in;
  endless_lead_in.trailer_seconds = 0;
  endless_lead_in.trailing_silence_seconds = 0;
  SynthOptions silence = NoTone();
  // A quiet hiss a little below the mid level that never reaches it.
  silence.amplitude = 0;
  silence.dc_offset = -8;
  silence.noise = 1;
  SynthOptions rate22050;
  rate22050.sample_rate = 22050;

  std::vector<BadRecording> table = {
      {"Missing",
       [](const TempDir& dir) { return dir / "missing.wav"; },
       HeaderStatus::kNoFile,
       std::nullopt,
       Decoding::kFileNotFound,
       {},
       "no such file"},
      {"Folder",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "folder.wav");
         return dir / "folder.wav";
       },
       HeaderStatus::kNoFile,
       std::nullopt,
       Decoding::kFileNotFound,
       {},
       "is a folder"},
      {"Empty",
       File("empty.wav", [] { return Bytes(); }),
       HeaderStatus::kReadFailed,
       std::nullopt,
       Decoding::kNoProgram,
       {},
       "the wave header could not be read in full"},
      {"OneByte",
       File("one.wav", [] { return Bytes{'R'}; }),
       HeaderStatus::kReadFailed,
       std::nullopt,
       Decoding::kNoProgram,
       {},
       "the wave header could not be read in full"},
      {"ThirtyBytes",
       File("thirty.wav", [] { return FirstBytes(MakeWaveFile(ProgramSamples()), 30); }),
       HeaderStatus::kReadFailed,
       std::nullopt,
       Decoding::kNoProgram,
       {},
       "the wave header could not be read in full"},
      // The zeros say DataSize 0, so the samples behind them are no data.
      {"HeaderOfZeros",
       File("zeros.wav",
            [] {
              Bytes bytes(44, 0);
              const Bytes samples = ProgramSamples();
              bytes.insert(bytes.end(), samples.begin(), samples.end());
              return bytes;
            }),
       HeaderStatus::kOk, kMessageNot8Bit, Decoding::kNoProgram},
      // No pad byte is skipped: the data start right behind the 17 bytes.
      {"FmtSizeOdd",
       File("fmt17.wav",
            [=] { return MakeWaveFile(ProgramSamples(), With(&WaveFormat::fmt_size, 17u)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      // The data tag's offset wraps round to 4: "data" starts at byte 12 and runs through the
      // header into the samples.
      {"FmtSizeWraps",
       File("fmt-wraps.wav",
            [=] {
              return MakeWaveFile(ProgramSamples(), With(&WaveFormat::fmt_size, 0xFFFFFFF0u));
            }),
       HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      {"DataSizeZero",
       File("data0.wav",
            [=] { return MakeWaveFile(ProgramSamples(), With(&WaveFormat::data_size, 0u)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"DataSizeNear4GiB",
       File("data4g.wav",
            [=] {
              return MakeWaveFile(ProgramSamples(), With(&WaveFormat::data_size, 0xFFFFFFD0u));
            }),
       HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      // DataStart + DataSize wraps round to 28, before the data's start.
      {"DataEndWraps",
       File("wraps.wav",
            [=] {
              return MakeWaveFile(ProgramSamples(), With(&WaveFormat::data_size, 0xFFFFFFF0u));
            }),
       HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      {"Near4GiBClaimedNoData",
       File("claims.wav",
            [=] { return MakeWaveFile({}, With(&WaveFormat::data_size, 0xFFFFFFD0u)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"DataShorterThanHeader", File("cut.wav", [] { return CutAfterFrames(10); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kRunsOffTheEnd, TableProgram()},
      {"SixteenBit",
       File("16bit.wav",
            [=] {
              return MakeWaveFile(SixteenBit(ProgramSamples()),
                                  With(&WaveFormat::bits_per_sample, 16u));
            }),
       HeaderStatus::kOk, kMessageNot8Bit, Decoding::kAnything},
      {"Stereo",
       File(
           "stereo.wav",
           [=] { return MakeWaveFile(Stereo(ProgramSamples()), With(&WaveFormat::channels, 2u)); }),
       HeaderStatus::kOk, kMessageNotMono, Decoding::kAnything},
      {"Rate22050",
       File("22050.wav",
            [=] {
              return MakeWaveFile(ProgramSamples(rate22050),
                                  With(&WaveFormat::sample_rate, 22050u));
            }),
       HeaderStatus::kOk, kMessageNot11025, Decoding::kAnything},
      {"AllSamples128", File("mid.wav", [=] { return MakeWaveFile(Bytes(2 * kRate, 128)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"Silence", File("silence.wav", [=] { return MakeWaveFile(SynthesizeSamples({}, silence)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"OnlyLeadIn",
       File("lead-in.wav", [=] { return MakeWaveFile(SynthesizeSamples({}, only_lead_in)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      // The tone goes on to the file's last sample: no slow cycle ever comes.
      {"LeadInWithNoSlowCycle",
       File("endless.wav", [=] { return MakeWaveFile(SynthesizeSamples({}, endless_lead_in)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"PureNoise", File("noise.wav", [=] { return MakeWaveFile(Noise(3 * kRate)); }),
       HeaderStatus::kOk, std::nullopt, Decoding::kAnything},
  };
  return table;
}

}  // namespace taperix::testing
