// Writes the seed corpora of the fuzz targets, so that no binary seed is kept in the repository:
//   taperix_fuzz_seeds OUT_DIR DATEN_DIR
// OUT_DIR/wave_header, OUT_DIR/analyse: recordings from the tape synthesizer, well-formed and
// with odd headers; OUT_DIR/token_file: the shipped token tables and small files of each form.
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

#include "synth/tape_synth.h"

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
  casio.high_hz = taperix::synth::kCasioHighHz;
  casio.low_hz = taperix::synth::kCasioLowHz;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR DATEN_DIR\n", argv[0]);
    return 2;
  }
  try {
    const fs::path out = argv[1];
    for (const char* target : {"wave_header", "analyse", "token_file"}) {
      fs::create_directories(out / target);
    }
    WaveSeeds(out / "wave_header");
    AnalyseSeeds(out / "analyse");
    TokenSeeds(out / "token_file", argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
