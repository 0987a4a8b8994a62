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
wave::WaveFormat With(Field wave::WaveFormat::*field, Value value) {
  wave::WaveFormat format;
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
  const Bytes file = wave::MakeWaveFile(ProgramSamples(options));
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
       wave::HeaderStatus::kNoFile,
       std::nullopt,
       Decoding::kFileNotFound,
       {},
       "no such file"},
      {"Folder",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "folder.wav");
         return dir / "folder.wav";
       },
       wave::HeaderStatus::kNoFile,
       std::nullopt,
       Decoding::kFileNotFound,
       {},
       "is a folder"},
      {"Empty",
       File("empty.wav", [] { return Bytes(); }),
       wave::HeaderStatus::kReadFailed,
       std::nullopt,
       Decoding::kNoProgram,
       {},
       "the wave header could not be read in full"},
      {"OneByte",
       File("one.wav", [] { return Bytes{'R'}; }),
       wave::HeaderStatus::kReadFailed,
       std::nullopt,
       Decoding::kNoProgram,
       {},
       "the wave header could not be read in full"},
      {"ThirtyBytes",
       File("thirty.wav", [] { return FirstBytes(wave::MakeWaveFile(ProgramSamples()), 30); }),
       wave::HeaderStatus::kReadFailed,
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
       wave::HeaderStatus::kOk, wave::kMessageNot8Bit, Decoding::kNoProgram},
      // No pad byte is skipped: the data start right behind the 17 bytes.
      {"FmtSizeOdd",
       File("fmt17.wav",
            [=] { return wave::MakeWaveFile(ProgramSamples(), With(&wave::WaveFormat::fmt_size, 17u)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      // The data tag's offset wraps round to 4: "data" starts at byte 12 and runs through the
      // header into the samples.
      {"FmtSizeWraps",
       File("fmt-wraps.wav",
            [=] {
              return wave::MakeWaveFile(ProgramSamples(), With(&wave::WaveFormat::fmt_size, 0xFFFFFFF0u));
            }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      {"DataSizeZero",
       File("data0.wav",
            [=] { return wave::MakeWaveFile(ProgramSamples(), With(&wave::WaveFormat::data_size, 0u)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"DataSizeNear4GiB",
       File("data4g.wav",
            [=] {
              return wave::MakeWaveFile(ProgramSamples(), With(&wave::WaveFormat::data_size, 0xFFFFFFD0u));
            }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      // DataStart + DataSize wraps round to 28, before the data's start.
      {"DataEndWraps",
       File("wraps.wav",
            [=] {
              return wave::MakeWaveFile(ProgramSamples(), With(&wave::WaveFormat::data_size, 0xFFFFFFF0u));
            }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kProgram, TableProgram()},
      {"Near4GiBClaimedNoData",
       File("claims.wav",
            [=] { return wave::MakeWaveFile({}, With(&wave::WaveFormat::data_size, 0xFFFFFFD0u)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"DataShorterThanHeader", File("cut.wav", [] { return CutAfterFrames(10); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kRunsOffTheEnd, TableProgram()},
      {"SixteenBit",
       File("16bit.wav",
            [=] {
              return wave::MakeWaveFile(SixteenBit(ProgramSamples()),
                                  With(&wave::WaveFormat::bits_per_sample, 16u));
            }),
       wave::HeaderStatus::kOk, wave::kMessageNot8Bit, Decoding::kAnything},
      {"Stereo",
       File(
           "stereo.wav",
           [=] { return wave::MakeWaveFile(Stereo(ProgramSamples()), With(&wave::WaveFormat::channels, 2u)); }),
       wave::HeaderStatus::kOk, wave::kMessageNotMono, Decoding::kAnything},
      {"Rate22050",
       File("22050.wav",
            [=] {
              return wave::MakeWaveFile(ProgramSamples(rate22050),
                                  With(&wave::WaveFormat::sample_rate, 22050u));
            }),
       wave::HeaderStatus::kOk, wave::kMessageNot11025, Decoding::kAnything},
      {"AllSamples128", File("mid.wav", [=] { return wave::MakeWaveFile(Bytes(2 * kRate, 128)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"Silence", File("silence.wav", [=] { return wave::MakeWaveFile(SynthesizeSamples({}, silence)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"OnlyLeadIn",
       File("lead-in.wav", [=] { return wave::MakeWaveFile(SynthesizeSamples({}, only_lead_in)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      // The tone goes on to the file's last sample: no slow cycle ever comes.
      {"LeadInWithNoSlowCycle",
       File("endless.wav", [=] { return wave::MakeWaveFile(SynthesizeSamples({}, endless_lead_in)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kNoProgram},
      {"PureNoise", File("noise.wav", [=] { return wave::MakeWaveFile(Noise(3 * kRate)); }),
       wave::HeaderStatus::kOk, std::nullopt, Decoding::kAnything},
  };
  return table;
}

}  // namespace taperix::testing
