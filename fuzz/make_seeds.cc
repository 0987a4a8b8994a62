// Writes the seed corpora of the fuzz targets, so that no binary seed is kept in the repository:
//   taperix_fuzz_seeds OUT_DIR DATEN_DIR
// OUT_DIR/wave_header, OUT_DIR/analyse: recordings from the tape synthesizer, well-formed and
// with odd headers; OUT_DIR/token_file: the shipped token tables and small files of each form;
// OUT_DIR/audio_file: short signals in each container and encoding the reader knows;
// OUT_DIR/tape_scan: settings bytes and float signals; OUT_DIR/tokenizer: program texts of the
// shipped tables.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/decoded_program.h"
#include "format/tones.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_synth.h"
#include "tokens/program_text.h"
#include "tokens/token_file.h"

namespace {

namespace fs = std::filesystem;
using taperix::synth::MakeWaveFile;
using taperix::synth::SynthesizeSamples;
using taperix::synth::SynthOptions;
using taperix::synth::WaveFormat;
using Bytes = std::vector<std::uint8_t>;

// A well-formed format with one field changed.
template <typename Field, typename Value>
WaveFormat With(Field WaveFormat::*field, Value value) {
  WaveFormat format;
  format.*field = value;
  return format;
}

void Write(const fs::path& file, const Bytes& bytes) {
  taperix::synth::WriteFileBytes(file, bytes);
}

void Write(const fs::path& file, std::string_view text) {
  Write(file, Bytes(text.begin(), text.end()));
}

// Short recordings keep the fuzzer fast: a lead-in just long enough (51 cycles of the high tone
// take 23 ms) and little silence.
SynthOptions Short() {
  SynthOptions options;
  options.leading_silence_seconds = 0.005;
  options.lead_in_seconds = 0.03;
  options.trailer_seconds = 0.005;
  options.trailing_silence_seconds = 0.005;
  return options;
}

// Eight leading bytes, a short program that switches tables, and the end marker.
Bytes Program() { return {1, 2, 3, 4, 5, 6, 7, 8, 0x20, 0x21, 43, 0x41, 0x42, 43, 0x0D, 255, 0}; }

WaveFormat StereoSixteenBit() {
  WaveFormat format;
  format.channels = 2;
  format.bits_per_sample = 16;
  return format;
}

void WaveSeeds(const fs::path& dir) {
  const Bytes samples = SynthesizeSamples(Program(), Short());
  const Bytes few(samples.begin(), samples.begin() + 64);
  Write(dir / "canonical.wav", MakeWaveFile(few));
  Write(dir / "fmt18.wav", MakeWaveFile(few, With(&WaveFormat::fmt_size, 18u)));
  Write(dir / "fmt17.wav", MakeWaveFile(few, With(&WaveFormat::fmt_size, 17u)));
  Write(dir / "fmt-wraps.wav", MakeWaveFile(few, With(&WaveFormat::fmt_size, 0xFFFFFFF0u)));
  Write(dir / "data-4gib.wav", MakeWaveFile(few, With(&WaveFormat::data_size, 0xFFFFFFF0u)));
  Write(dir / "data-empty.wav", MakeWaveFile({}));
  Write(dir / "stereo16.wav", MakeWaveFile(few, StereoSixteenBit()));
  const Bytes header = MakeWaveFile({});
  Write(dir / "header30.bin", Bytes(header.begin(), header.begin() + 30));
}

void AnalyseSeeds(const fs::path& dir) {
  Write(dir / "program.wav", MakeWaveFile(SynthesizeSamples(Program(), Short())));
  SynthOptions casio = Short();
  casio.high_hz = taperix::format::kMachineHighHz;
  casio.low_hz = taperix::format::kMachineLowHz;
  casio.noise = 4;
  Write(dir / "casio-noisy.wav", MakeWaveFile(SynthesizeSamples(Program(), casio)));
  SynthOptions fast = Short();
  fast.speed = 1.1;
  fast.amplitude = 40;
  Write(dir / "fast-quiet.wav", MakeWaveFile(SynthesizeSamples(Program(), fast)));
  // A header that claims almost 4 GiB of data, and one whose format chunk wraps around.
  Write(dir / "claims-4gib.wav", MakeWaveFile(SynthesizeSamples(Program(), Short()),
                                              With(&WaveFormat::data_size, 0xFFFFFFF0u)));
  Write(dir / "fmt-odd.wav",
        MakeWaveFile(SynthesizeSamples(Program(), Short()), With(&WaveFormat::fmt_size, 17u)));
  // No end marker in the leading steps: runs up to the data's end and past it.
  const Bytes leading = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Write(dir / "cut-short.wav", MakeWaveFile(SynthesizeSamples(leading, Short())));
}

void TokenSeeds(const fs::path& dir, const fs::path& daten) {
  for (const char* name : {"code.csv", "Alpha.csv"}) {
    std::ifstream in(daten / name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + (daten / name).string());
    Write(dir / name, Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  Write(dir / "numbers.csv",
        "65,x,A\r\n+66,,B\n067,,C\r$44,,D\nx45,,E\nX46,,F\n0x47,,G\n0X48,,H\n");
  Write(dir / "quoted.csv", "\" 73\",x,\"a \"\"b\"\", c\"\n74 x \"d\"e\n75,,\n76,,\"open\n");
  Write(dir / "blanks.csv", ",comment\n\n \t \n-0,X,zero,extra,fields\n2147483647,,max\n");
  Write(dir / "bom.csv",
        "\xEF\xBB\xBF"
        "65,,A\n");
  Write(dir / "cp1252.csv", "196,,\xC4\n128,,\x80\n");
  Write(dir / "nul.csv", std::string_view("65,,A\n\0"
                                          "66,,B\n",
                                          13));
}

// A short float signal of Program() at rate: a lead-in just over the robust decoder's minimum.
std::vector<float> ShortSignal(double rate, double high_hz, double low_hz) {
  taperix::synth::SignalOptions options;
  options.sample_rate = rate;
  options.high_hz = high_hz;
  options.low_hz = low_hz;
  options.amplitude = 0.5;
  options.leading_silence_seconds = 0.01;
  options.lead_in_seconds = 0.55;
  options.trailer_seconds = 0.01;
  options.trailing_silence_seconds = 0.01;
  return taperix::synth::SynthesizeSignal(Program(), options).samples;
}

void AudioSeeds(const fs::path& dir) {
  using taperix::synth::SoundContainer;
  using taperix::synth::SoundEncoding;
  const std::vector<float> signal =
      ShortSignal(8000, taperix::format::kNominalHighHz, taperix::format::kNominalLowHz);
  // A tenth of a second keeps the seeds small; the containers and encodings are what matters.
  const std::span<const float> tenth(signal.data(), 800);
  const std::vector<float> stereo = [&] {
    std::vector<float> both;
    for (const float sample : tenth) both.insert(both.end(), {sample, -sample});
    return both;
  }();
  const struct {
    const char* name;
    taperix::synth::SoundFileType type;
  } kinds[] = {
      {"pcm16.wav", {SoundContainer::kWav, SoundEncoding::kPcm16}},
      {"u8.wav", {SoundContainer::kWav, SoundEncoding::kPcmU8}},
      {"float.wav", {SoundContainer::kWav, SoundEncoding::kFloat}},
      {"double.wav", {SoundContainer::kWav, SoundEncoding::kDouble}},
      {"pcm24.wavex", {SoundContainer::kWavex, SoundEncoding::kPcm24}},
      {"pcm16.aiff", {SoundContainer::kAiff, SoundEncoding::kPcm16}},
      {"pcm16.flac", {SoundContainer::kFlac, SoundEncoding::kPcm16}},
      {"vorbis.ogg", {SoundContainer::kOgg, SoundEncoding::kVorbis}},
  };
  for (const auto& kind : kinds) {
    if (!taperix::synth::CanWrite(kind.type)) continue;
    taperix::synth::WriteSoundFile(dir / kind.name, tenth, 1, 8000, kind.type);
  }
  taperix::synth::WriteSoundFile(dir / "stereo.flac", stereo, 2, 8000,
                                 {SoundContainer::kFlac, SoundEncoding::kPcm16});
}

// The scan target's input: rate selector, channels - 1, channel choice, block size selector,
// then the float samples as they lie in memory.
Bytes ScanInput(std::uint8_t rate_selector, const std::vector<float>& samples) {
  Bytes bytes = {rate_selector, 0, 0, 3};
  const auto* raw = reinterpret_cast<const std::uint8_t*>(samples.data());
  bytes.insert(bytes.end(), raw, raw + samples.size() * sizeof(float));
  return bytes;
}

void ScanSeeds(const fs::path& dir) {
  Write(dir / "8000.bin", ScanInput(0, ShortSignal(8000, taperix::format::kNominalHighHz,
                                                   taperix::format::kNominalLowHz)));
  Write(dir / "11025-casio.bin", ScanInput(1, ShortSignal(11025, taperix::format::kMachineHighHz,
                                                          taperix::format::kMachineLowHz)));
  Write(dir / "silence.bin", ScanInput(5, std::vector<float>(4000, 0.0f)));
}

void TokenizerSeeds(const fs::path& dir, const fs::path& daten) {
  taperix::tokens::TokenTables tokens;
  taperix::tokens::LoadTokenFile(daten / "code.csv", tokens, taperix::format::kCodeTable);
  taperix::tokens::LoadTokenFile(daten / "Alpha.csv", tokens, taperix::format::kAlphaTable);
  // Every code of both tables once, in programs of 64 steps, each with a switch to alpha and back.
  for (int first = 0; first < 255; first += 64) {
    std::vector<taperix::format::DecodedByte> steps(1);
    steps[0].code = 1;
    std::uint8_t table = taperix::format::kCodeTable;
    for (int code = first; code < first + 64 && code < 255; ++code) {
      for (const int one : {code, int{taperix::format::kAlphaSwitchCode}, code,
                            int{taperix::format::kAlphaSwitchCode}}) {
        table = taperix::format::TableFor(static_cast<std::uint8_t>(one), table);
        steps.push_back({.step = static_cast<int>(steps.size()),
                         .code = static_cast<std::uint8_t>(one),
                         .table = table});
      }
    }
    const auto text = taperix::tokens::BuildProgramText(steps, tokens);
    if (text) Write(dir / ("codes-" + std::to_string(first) + ".txt"), *text);
  }
  Write(dir / "hex.txt", "[2B] [00]\n\"\"\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR DATEN_DIR\n", argv[0]);
    return 2;
  }
  try {
    const fs::path out = argv[1];
    for (const char* target :
         {"wave_header", "analyse", "token_file", "audio_file", "tape_scan", "tokenizer"}) {
      fs::create_directories(out / target);
    }
    WaveSeeds(out / "wave_header");
    AnalyseSeeds(out / "analyse");
    TokenSeeds(out / "token_file", argv[2]);
    AudioSeeds(out / "audio_file");
    ScanSeeds(out / "tape_scan");
    TokenizerSeeds(out / "tokenizer", argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
