// Where the Analyse command decodes a recording, the scan finds the same bytes and tables: on
// the sample recordings of wav/ and on recordings like the decoder tests' own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "format/tones.h"
#include "synth/tape_synth.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "wave/wave_header.h"

namespace taperix::robust_decoder {
namespace {

// Puts one WAV file through both decoders and requires ScanSamples to return exactly one program
// whose bytes match the steps Analyse stored in its AnalyseState. Three recordings under wav/ go
// in directly, while the parameterized cases are synthesized from byte lists, written to a
// temporary file and then take the same path. Analyse runs first because its result sets the
// terms: it must have found a lead-in, and its last step decides how many bytes the scan has to
// return.
const std::filesystem::path kSource = TAPERIX_SOURCE_DIR;

// Runs both decoders on one 8-bit mono 11025 Hz file and compares every step Analyse decoded.
void ExpectSameBytes(const std::filesystem::path& file) {
  const wave::WaveHeader header = wave::ReadWaveHeader(file);
  // A failed ASSERT leaves only this function, so SampleRecordings still goes on to its next file.
  ASSERT_EQ(header.status, wave::HeaderStatus::kOk) << file;
  wave::SampleFile sample_file;
  faithful_decoder::AnalyseState state;
  const analysis::AnalyseResult analysed =
      analysis::Analyse(file, header, 30, taperix::testing::MakeGoldenTokens(), sample_file, state);
  ASSERT_TRUE(analysed.lead_in_found) << file;

  std::ifstream in(file, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<float> samples;
  // The second bound stops at the end of the file when the header claims more data than was read.
  for (std::size_t i = header.data_start; i < header.data_end && i < bytes.size(); ++i) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1.0, 128 becomes 0 and 255
    // becomes about 0.992.
    samples.push_back((static_cast<float>(bytes[i]) - 128.0f) / 128.0f);
  }
  const std::vector<format::DecodedProgram> programs = ScanSamples(samples, header.sample_rate);
  ASSERT_EQ(programs.size(), 1u) << file;
  const format::DecodedProgram& program = programs[0];
  // Steps count from -7, so a last step of 19 means 27 bytes. The loop below looks up Analyse's
  // entry by that same signed step number.
  ASSERT_EQ(program.bytes.size(), static_cast<std::size_t>(analysed.last_step + 8)) << file;
  for (const format::DecodedByte& byte : program.bytes) {
    EXPECT_EQ(byte.code, state.steps[byte.step].code) << file << " step " << byte.step;
    EXPECT_EQ(byte.table, state.steps[byte.step].table) << file << " step " << byte.step;
    EXPECT_EQ(byte.status, format::ByteStatus::kOk) << file << " step " << byte.step;
  }
}

TEST(ScanAgainstAnalyse, SampleRecordings) {
  for (const char* name : {"hello.wav", "long.wav", "noisy.wav"}) {
    SCOPED_TRACE(name);
    ExpectSameBytes(kSource / "wav" / name);
  }
}

struct Recording {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // letters, digits or underscores.
  std::string name;
  std::vector<std::uint8_t> bytes;
  synth::SynthOptions options;
};

void PrintTo(const Recording& r, std::ostream* os) { *os << r.name; }

// 27 bytes, steps -7 to 19. The 255s at steps -4 and 15 are followed by 0x30 and 0x01, so the only
// 255 directly before a 0 is the closing pair at steps 18 and 19.
std::vector<std::uint8_t> BothTables() {
  return {0x10, 0x20, 0x00, 0xFF, 0x30, 0x40, 0x50, 0x5A, 0x81, 0x00, 0x0D, 43,   0x48, 0x41,
          0x4C, 0x5B, 0x0A, 0xFE, 43,   0xFE, 0xC7, 0x0D, 0xFF, 0x01, 0x02, 0xFF, 0x00};
}

// 1031 bytes without an end marker: Analyse stops after step 1023, the scan where the signal ends.
std::vector<std::uint8_t> NoEndMarker() {
  std::vector<std::uint8_t> bytes;
  // The standard fixes this generator's output for a given seed, so every platform tests the same
  // bytes.
  std::mt19937 random(7);
  while (bytes.size() < 1031) {
    auto byte = static_cast<std::uint8_t>(random() & 0xFF);
    // A 0 drawn right after a 255 is stored as 1, which keeps the end marker's pair from ever
    // forming.
    if (byte == 0 && !bytes.empty() && bytes.back() == 255) byte = 1;
    bytes.push_back(byte);
  }
  return bytes;
}

// Leading steps and steps 1 to 6, the end marker's 255 at step 7 and its 0 at step 8 (too early
// to end the block), then rest.
std::vector<std::uint8_t> MarkerAtStepEight(std::vector<std::uint8_t> rest) {
  std::vector<std::uint8_t> bytes;
  // Gives 0x59 to 0x66, none of them 255, 0 or 43. The rest then starts at step 9, so the case
  // below has its second 255 and 0 at steps 13 and 14.
  for (int step = -7; step < 7; ++step) bytes.push_back(static_cast<std::uint8_t>(0x60 + step));
  bytes.push_back(255);
  bytes.push_back(0);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// Starts from the default options, so a case names just what it changes. The plain function
// pointer accepts only lambdas without captures.
synth::SynthOptions With(void (*change)(synth::SynthOptions&)) {
  synth::SynthOptions options;
  change(options);
  return options;
}

class ScanAgainstAnalyseTest : public ::testing::TestWithParam<Recording> {};

TEST_P(ScanAgainstAnalyseTest, FindsTheBytesAnalyseFinds) {
  const Recording& r = GetParam();
  taperix::testing::TempDir dir;
  // Analyse takes a path, so the synthesized samples go to disk and both decoders start from the
  // same file.
  ExpectSameBytes(
      dir.Write("tape.wav", synth::MakeWaveFile(synth::SynthesizeSamples(r.bytes, r.options))));
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, ScanAgainstAnalyseTest,
    ::testing::Values(Recording{"Clean", BothTables(), {}},
                      Recording{"Noisy", BothTables(), With([](auto& o) { o.noise = 6; })},
                      Recording{"CasioTones", BothTables(), With([](auto& o) {
                                  o.high_hz = format::kMachineHighHz;
                                  o.low_hz = format::kMachineLowHz;
                                })},
                      Recording{"QuietAndOffset", BothTables(), With([](auto& o) {
                                  o.amplitude = 45;
                                  o.dc_offset = 12;
                                })},
                      Recording{"SlowTape", BothTables(), With([](auto& o) { o.speed = 0.95; })},
                      Recording{"FastTape", BothTables(), With([](auto& o) { o.speed = 1.1; })},
                      Recording{
                          "EscapeAtALeadingStep",
                          {1, 2, 3, 4, 43, 6, 7, 8, 0x41, 0x42, 0x0A, 0x43, 9, 10, 11, 255, 0},
                          {}},
                      Recording{"EndMarkerAtStepEightGoesOn",
                                MarkerAtStepEight({0x41, 0x42, 0x43, 0x44, 255, 0, 0x45}),
                                {}},
                      Recording{"NoEndMarker", NoEndMarker(), {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace taperix::robust_decoder
