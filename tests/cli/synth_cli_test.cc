// taperix-cli synth, run as a process: what it writes must decode back to the bytes it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/support/golden.h"
#include "wave/wave_header.h"

namespace taperix::testing {
namespace {

// Runs the synth command and checks its recordings by decoding them again or by looking at their
// bytes and header. The fixture writes program.bin afresh for each test, and
// ExpectDecodesToProgram sends a recording through the analyse command and compares the listing
// with one derived from the same bytes. ReadBytes loads a whole file in binary mode, and its
// result is empty if the file cannot be opened. Failed runs must end with status 2, a fitting
// message and no recording left in the folder.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SynthCliTest : public CliTest {
 protected:
  SynthCliTest()
      : program_(MakeProgram({0x50, 0x52, 0x49, 0x4E, 0x54, 43, 0x48, 0x49, 0x0A, 0xFE})) {
    // The file and program_ must stay the same bytes, because the file goes to the command and
    // program_ gives the expected listing.
    dir_.Write("program.bin", std::span<const std::uint8_t>(program_));
  }

  // Analyses file with the tool and expects the listing of program_.
  void ExpectDecodesToProgram(const std::string& file) {
    const ProcessResult result = Run({"analyse", "--listing", file});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    // The whole output is compared, so an extra, missing or changed line fails as well as a wrong
    // byte.
    EXPECT_EQ(result.out, JoinLines(ExpectedDecoding(program_, tokens_).listing));
  }

  std::vector<std::uint8_t> program_;
};

TEST_F(SynthCliTest, RoundTripsWithEveryToneAndSignalOption) {
  // The empty set covers the defaults, and the last one the spelling of an option with an equals
  // sign.
  const std::vector<std::vector<std::string>> option_sets = {
      {},
      {"--casio"},
      {"--high", "2400", "--low", "1200", "--lead-in", "1.5"},
      {"--amplitude", "40", "--noise", "4", "--seed", "9"},
      {"--speed", "1.04"},
      {"--speed=0.96", "--casio"},
  };
  for (const auto& options : option_sets) {
    SCOPED_TRACE(::testing::PrintToString(options));
    std::vector<std::string> args = {"synth"};
    args.insert(args.end(), options.begin(), options.end());
    // Each run writes over the same out.wav, so it must be decoded before the next set of options
    // is tried.
    args.insert(args.end(), {"program.bin", "out.wav"});
    const ProcessResult result = Run(args);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    ExpectDecodesToProgram("out.wav");
  }
}

TEST_F(SynthCliTest, ReadsStandardInput) {
  // The second argument of Run is the file fed to standard input, and "-" stands in the place of
  // the input name.
  const ProcessResult result = Run({"synth", "-", "stdin.wav"}, dir_ / "program.bin");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  ExpectDecodesToProgram("stdin.wav");
}

TEST_F(SynthCliTest, OptionsShapeTheSignal) {
  ASSERT_EQ(Run({"synth", "--amplitude", "40", "program.bin", "quiet.wav"}).exit_status, 0);
  ASSERT_EQ(Run({"synth", "--lead-in", "4", "program.bin", "long.wav"}).exit_status, 0);
  ASSERT_EQ(Run({"synth", "program.bin", "plain.wav"}).exit_status, 0);

  const auto quiet = ReadBytes(dir_ / "quiet.wav");
  // The first 44 bytes are the WAV header and would spoil the extremes. Eight-bit WAV samples are
  // unsigned with their middle at 128, so an amplitude of 40 must reach exactly 88 and 168.
  const auto [low, high] = std::minmax_element(quiet.begin() + 44, quiet.end());
  EXPECT_EQ(*low, 128 - 40);
  EXPECT_EQ(*high, 128 + 40);

  // Two more seconds of lead-in at 11025 samples per second.
  const auto plain = wave::ReadWaveHeader(dir_ / "plain.wav");
  const auto longer = wave::ReadWaveHeader(dir_ / "long.wav");
  EXPECT_EQ(plain.sample_rate, 11025u);
  // The difference of 2 s means a default lead-in of 2 s against the 4 s asked for. At one byte
  // per sample that is 22050 bytes, give or take 2.
  EXPECT_NEAR(static_cast<double>(longer.data_size) - plain.data_size, 2 * 11025.0, 2.0);
}

TEST_F(SynthCliTest, FailuresLeaveNoRecordingBehind) {
  // The folder serves as a wrong input in one case and as a wrong output in another.
  std::filesystem::create_directory(dir_ / "folder");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"synth", "missing.bin", "out.wav"}, "taperix-cli: missing.bin: cannot be opened"},
      {{"synth", "folder", "out.wav"}, "taperix-cli: folder: is a folder"},
      {{"synth", "program.bin", "no-such-folder/out.wav"},
       "no-such-folder/out.wav: cannot be written"},
      {{"synth", "program.bin", "folder"}, "taperix-cli: folder: is a folder"},
      {{"synth", "--high", "9000", "program.bin", "out.wav"}, "--high expects a number"},
      {{"synth", "--low", "2400", "--high", "1200", "program.bin", "out.wav"}, "lower"},
      {{"synth", "--casio", "--high", "2400", "program.bin", "out.wav"}, "--casio"},
      {{"synth", "--amplitude", "200", "program.bin", "out.wav"}, "--amplitude"},
      {{"synth", "--speed", "nan", "program.bin", "out.wav"}, "--speed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // This is checked after every case, so a stray file is blamed on the arguments that produced
    // it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.wav"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no-such-folder"));
  // Nothing half-written is left in the folder: only what the test put there.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  // Directory entries come in no particular order, so they are sorted before comparing. Capital
  // letters sort before small ones, which puts "Daten" first.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Daten", "folder", "program.bin"}));
}

}  // namespace
}  // namespace taperix::testing
