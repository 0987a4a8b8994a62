// The command-line tool's output on the sample recordings of wav/ and on synthesized tapes is
// compared byte for byte with text kept in tests/cli/golden/: a change to how the code is laid
// out must not change a single decoded byte, position, status, token or program text.
//
// The recordings are synthesized here with fixed seeds, so every run decodes the same samples.
// After an intended change of the output, run the test with TAPERIX_UPDATE_GOLDEN=1 to write the
// new text, and review the difference like any other change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format/tones.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_builder.h"
#include "synth/tape_effects.h"
#include "synth/tape_synth.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::testing {
namespace {

const std::filesystem::path kSource = TAPERIX_SOURCE_DIR;
const std::filesystem::path kGolden = kSource / "tests" / "cli" / "golden";

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Compares what a run printed (its exit status, standard output and error) with the golden
// file `name`, or writes that file when TAPERIX_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& name, const ProcessResult& result) {
  const std::string got = "exit " + std::to_string(result.exit_status) + "\n-- stderr\n" +
                          result.err + "-- stdout\n" + result.out;
  const std::filesystem::path file = kGolden / name;
  if (std::getenv("TAPERIX_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << got;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const std::string want = ReadText(file);
  if (got == want) return;
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t line_start = want.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line_start == std::string::npos ? 0 : line_start + 1;
  ADD_FAILURE() << name << " differs from byte " << at
                << " on:\n  want: " << want.substr(from, want.find('\n', at) - from)
                << "\n  got:  " << got.substr(from, got.find('\n', at) - from);
}

class UnchangedOutputTest : public ::testing::Test {
 protected:
  // Runs taperix-cli with the shipped token tables, in the source folder for wav/ or in the
  // scratch folder for the synthesized tapes.
  ProcessResult RunInSource(std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--tables", (kSource / "Daten").string()});
    return RunCli(args, kSource);
  }
  ProcessResult RunInScratch(std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--tables", (kSource / "Daten").string()});
    return RunCli(args, dir_.path());
  }

  TempDir dir_;
};

const std::vector<std::string> kSamples = {"wav/hello.wav", "wav/long.wav", "wav/noisy.wav"};

std::vector<std::string> With(std::vector<std::string> args,
                              const std::vector<std::string>& files) {
  args.insert(args.end(), files.begin(), files.end());
  return args;
}

TEST_F(UnchangedOutputTest, AnalyseOnTheSampleRecordings) {
  ExpectGolden("analyse-samples.txt", RunInSource(With({"analyse"}, kSamples)));
  ExpectGolden("analyse-samples-listing.txt",
               RunInSource(With({"analyse", "--listing"}, kSamples)));
  ExpectGolden("analyse-samples-text.txt", RunInSource(With({"analyse", "--text"}, kSamples)));
  ExpectGolden("analyse-samples-json.txt", RunInSource(With({"analyse", "--json"}, kSamples)));
}

TEST_F(UnchangedOutputTest, ScanOnTheSampleRecordings) {
  ExpectGolden("scan-samples.txt", RunInSource(With({"scan", "--jobs", "1"}, kSamples)));
  ExpectGolden("scan-samples-json.txt",
               RunInSource(With({"scan", "--jobs", "1", "--json"}, kSamples)));
}

// 8-bit 11025 Hz recordings as the Analyse command reads them: one in each parity sense, with
// hiss, a slow tape and an offset from the mid level.
TEST_F(UnchangedOutputTest, AnalyseOnSynthesizedRecordings) {
  synth::SynthOptions even;
  even.noise = 9;
  even.noise_seed = 11;
  even.lead_in_seconds = 1.0;
  synth::WriteRecording(dir_ / "even.wav", RandomProgram(101, 300), even);
  synth::SynthOptions odd = even;
  odd.parity = format::ParitySense::kOdd;
  odd.noise_seed = 12;
  odd.speed = 0.96;
  odd.dc_offset = 6;
  synth::WriteRecording(dir_ / "odd.wav", RandomProgram(102, 200), odd);
  const std::vector<std::string> files = {"even.wav", "odd.wav"};
  ExpectGolden("analyse-synth.txt", RunInScratch(With({"analyse"}, files)));
  ExpectGolden("analyse-synth-json.txt", RunInScratch(With({"analyse", "--json"}, files)));
}

// A tape side of several programs in both parity senses and at three speeds, with gaps of noise
// and clicks, hiss and hum over all of it; and a short one whose bytes were recorded broken and
// run through a drop-out, so that repaired and doubtful bytes show their statuses.
TEST_F(UnchangedOutputTest, ScanOnSynthesizedTapes) {
  constexpr double kRate = 22050;
  synth::TapeBuilder tape(kRate);
  synth::SignalOptions options;
  options.lead_in_seconds = 0.8;
  options.high_hz = format::kMachineHighHz;
  options.low_hz = format::kMachineLowHz;
  const double speeds[] = {1.0, 0.94, 1.05, 1.0};
  for (std::uint32_t p = 0; p < 4; ++p) {
    tape.AddGap(0.6, 0.05, 2, 0.7, 20 + p);
    options.parity = p % 2 == 0 ? format::ParitySense::kEven : format::ParitySense::kOdd;
    options.motion.speed = speeds[p];
    options.motion.flutter_depth = p == 3 ? 0.01 : 0.0;
    tape.AddProgram(RandomProgram(200 + p, 60 + 40 * static_cast<int>(p)), options);
  }
  tape.AddGap(0.5, 0.05, 0, 0, 30);
  synth::TapeEffects hiss;
  hiss.white_noise = 0.12;
  hiss.pink_noise = 0.05;
  hiss.hum_level = 0.05;
  hiss.level = 0.6;
  hiss.seed = 31;
  synth::ApplyTapeEffects(tape.samples(), kRate, hiss);
  synth::WriteSoundFile(dir_ / "side.wav", tape.samples(), 1, static_cast<std::uint32_t>(kRate),
                        {synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16});

  synth::SignalOptions broken;
  broken.sample_rate = 44100;
  broken.lead_in_seconds = 0.8;
  broken.parity = format::ParitySense::kOdd;
  broken.wrong_parity = {12, 40};
  broken.wrong_stop = {25};
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(RandomProgram(300, 80), broken);
  synth::TapeEffects worn;
  worn.drop_outs = {{.start_seconds = 1.5, .seconds = 0.03, .level = 0.1}};
  worn.white_noise = 0.2;
  worn.seed = 32;
  synth::ApplyTapeEffects(signal.samples, broken.sample_rate, worn);
  synth::WriteSoundFile(dir_ / "broken.wav", signal.samples, 1, 44100,
                        {synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16});

  const std::vector<std::string> files = {"side.wav", "broken.wav"};
  ExpectGolden("scan-synth.txt", RunInScratch(With({"scan", "--jobs", "1"}, files)));
  ExpectGolden("scan-synth-listing.txt",
               RunInScratch(With({"scan", "--jobs", "1", "--listing"}, files)));
  ExpectGolden("scan-synth-json.txt", RunInScratch(With({"scan", "--jobs", "1", "--json"}, files)));
}

}  // namespace
}  // namespace taperix::testing
