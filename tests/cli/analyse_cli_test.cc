// taperix-cli analyse, run as a process: its listing and text must be what the window shows for
// the same recording, as the shared expectation works it out from the bytes alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/tones.h"
#include "synth/tape_synth.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/golden.h"
#include "tokens/token_file.h"

namespace taperix::testing {
namespace {

using synth::SynthOptions;

// The expected texts of later tests are worked out from tokens_, while the program reads the files
// that were written from it. If the two differed, those tests would compare against the wrong
// tables. Each load fills one of the two tables in loaded, so the comparison needs both.
TEST_F(CliTest, TokenTableFilesOfTheFixtureLoadBackUnchanged) {
  tokens::TokenTables loaded;
  tokens::LoadTokenFile(dir_ / "Daten" / "code.csv", loaded, format::kCodeTable);
  tokens::LoadTokenFile(dir_ / "Daten" / "Alpha.csv", loaded, format::kAlphaTable);
  EXPECT_EQ(loaded, tokens_);
}

// One recording to synthesize and decode. bytes is the whole recording, with the eight leading
// bytes and any end marker. name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct DecodeCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  SynthOptions options;
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of a
// dump of the object's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

// Makes a recording longer than the decoder reads, without the pair 255 0. Step 0 is index 7, so
// step 1023 is index 1030, and 1040 bytes leave nine more that must not show up in the listing.
// Index 7 holds 7 * 7 + 1 = 50, so step 0 is not zero and the text is not cut off there.
std::vector<std::uint8_t> WithoutEndMarker() {
  std::vector<std::uint8_t> bytes(1040);
  // The values climb by 7 and wrap at 256: index 0 gives 1, index 1 gives 8, index 146 gives 1023,
  // which is stored as 255, and index 147 gives 6.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  // A 0 directly after a 255 would be read as the end marker, so it becomes 1. The pass starts at
  // index 1 because it looks back one byte.
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    if (bytes[i - 1] == 255 && bytes[i] == 0) bytes[i] = 1;
  }
  return bytes;
}

// Replaces only the two tone frequencies and leaves every other synthesis option at its default.
SynthOptions Casio() {
  SynthOptions options;
  options.high_hz = format::kMachineHighHz;
  options.low_hz = format::kMachineLowHz;
  return options;
}

// Two cases spell out their bytes themselves because MakeProgram could not make them: it puts 0x77
// at step 0, where one case needs a zero, and it appends 255 0, which the other must lack.
std::vector<DecodeCase> DecodeCases() {
  return {
      // Escape bytes switch tables; marked tokens break lines; FE has an empty text in both
      // tables; 5B in the alphabet table is a non-ASCII letter.
      {"tables_and_line_breaks",
       MakeProgram({0x41, 0x0D, 43, 0x48, 0x49, 0x5B, 0x0A, 0xFE, 43, 0xFE, 0x0D}),
       {}},
      // A 255 not followed by 0 ends the text but not the decoding.
      {"lone_ff_ends_the_text", MakeProgram({0x10, 0x20, 255, 0x30, 0x40, 0x50, 0x60, 0x70}), {}},
      // A zero byte at step 0: the listing is full, the text stays empty.
      {"zero_at_step_0",
       {1, 2, 3, 4, 5, 6, 7, 0, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 255, 0},
       {}},
      {"casio_tones", MakeProgram({0x50, 0x52, 0x49, 0x4E, 0x54, 43, 0x48, 0x49, 0x0A}), Casio()},
      // No end marker: decoding stops after step 1023.
      {"no_end_marker", WithoutEndMarker(), {}},
  };
}

// CliTest brings the scratch folder and the tables, WithParamInterface the case. GoogleTest builds
// a new fixture object for each case, so no case sees the recording of another.
class AnalyseDecodeTest : public CliTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(AnalyseDecodeTest, ListingAndTextAreWhatTheWindowShows) {
  const DecodeCase& c = GetParam();
  const std::string file = Record("rec.wav", c.bytes, c.options);
  // The expectation comes from the bytes and the tables, not from the samples, so a fault in
  // reading the signal cannot slip into both sides of the comparison.
  const GoldenDecoding golden = ExpectedDecoding(c.bytes, tokens_);
  const std::string listing = JoinLines(golden.listing);
  // A recording without program text still prints the closing line feed, so the expected output is
  // then "\n" and not empty.
  const std::string text = golden.program_text.value_or("") + "\n";

  const ProcessResult only_listing = Run({"analyse", "--listing", file});
  EXPECT_EQ(only_listing.exit_status, 0) << only_listing.err;
  EXPECT_EQ(only_listing.out, listing);
  EXPECT_EQ(only_listing.err, "");

  const ProcessResult only_text = Run({"analyse", "--text", file});
  EXPECT_EQ(only_text.exit_status, 0) << only_text.err;
  EXPECT_EQ(only_text.out, text);

  const ProcessResult both = Run({"analyse", file});
  EXPECT_EQ(both.exit_status, 0) << both.err;
  // listing already ends with a line feed, so the extra one makes the blank line between listing
  // and text.
  EXPECT_EQ(both.out, listing + "\n" + text);
}

INSTANTIATE_TEST_SUITE_P(Programs, AnalyseDecodeTest, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The options are given with the text first, yet the output must equal the default, which puts the
// listing first: the order of the options does not matter.
TEST_F(CliTest, ListingAndTextTogetherEqualTheDefault) {
  const auto bytes = MakeProgram({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
  const std::string file = Record("rec.wav", bytes);
  EXPECT_EQ(Run({"analyse", "--text", "--listing", file}).out, Run({"analyse", file}).out);
}

TEST_F(CliTest, RecordingWithoutLeadInExitsOneWithAnEmptyText) {
  // 128 is the midpoint of unsigned 8-bit samples, so this is a valid wave file with no signal in
  // it.
  const std::vector<std::uint8_t> silence(4000, 128);
  synth::WriteFileBytes(dir_ / "silent.wav", synth::MakeWaveFile(silence));
  const ProcessResult result = Run({"analyse", "silent.wav"});
  // Status 1 means that the file could be read but held no program. Files that cannot be read give
  // 2.
  EXPECT_EQ(result.exit_status, 1);
  // The pieces are the listing's heading line, the blank line between listing and text, and the
  // line feed that closes the empty text.
  EXPECT_EQ(result.out, "Step: Bin      Hex Code\n\n\n");
  EXPECT_NE(result.err.find("silent.wav: no program found"), std::string::npos) << result.err;
}

// A wave format that analyse must refuse, with the message expected after the file name.
struct RejectCase {
  const char* name;
  synth::WaveFormat format;
  const char* message;
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

std::vector<RejectCase> RejectCases() {
  // Each format starts from the defaults and changes only the fields under test, so the message
  // can be traced to them.
  synth::WaveFormat sixteen_bit;
  sixteen_bit.bits_per_sample = 16;
  synth::WaveFormat stereo_22050;  // both wrong: only the rate is reported
  stereo_22050.channels = 2;
  stereo_22050.sample_rate = 22050;
  synth::WaveFormat stereo;
  stereo.channels = 2;
  synth::WaveFormat all_ones_rate;
  // Read as a signed 32-bit number this rate would be -1. It must be refused like any other wrong
  // rate.
  all_ones_rate.sample_rate = 0xFFFFFFFF;
  return {
      {"sixteen_bit", sixteen_bit, "Abtastgröße ist nicht 8 bit!"},
      {"stereo_22050", stereo_22050, "Abtastrate ist nicht 11025 bit/s!"},
      {"stereo", stereo, "Wave ist nicht in Mono!"},
      {"all_ones_rate", all_ones_rate, "Abtastrate ist nicht 11025 bit/s!"},
  };
}

class AnalyseRejectTest : public CliTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(AnalyseRejectTest, PrintsTheWindowsMessageNamingTheFile) {
  const RejectCase& c = GetParam();
  // The samples hold a proper program, and only the format handed to MakeWaveFile differs between
  // cases. The refusal must therefore come from the format and not from a missing signal.
  const auto samples = synth::SynthesizeSamples(MakeProgram({1, 2, 3, 4, 5, 6, 7, 8}));
  synth::WriteFileBytes(dir_ / "odd.wav", synth::MakeWaveFile(samples, c.format));
  const ProcessResult result = Run({"analyse", "odd.wav"});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  // The whole of standard error is compared, so a second message, such as one about the channels
  // of stereo_22050, would fail the test.
  EXPECT_EQ(result.err, std::string("taperix-cli: odd.wav: ") + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, AnalyseRejectTest, ::testing::ValuesIn(RejectCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, UnreadableFilesAreReportedAndSkipped) {
  std::filesystem::create_directory(dir_ / "folder.wav");
  // 30 bytes are fewer than the 44 of a plain PCM wave header, so reading the header runs out of
  // data.
  dir_.Write("short.wav", std::string(30, 'R'));
  struct Case {
    const char* file;
    const char* problem;
  };
  for (const Case& c : {Case{"missing.wav", "no such file"}, Case{"folder.wav", "is a folder"},
                        Case{"short.wav", "the wave header could not be read in full"}}) {
    SCOPED_TRACE(c.file);
    const ProcessResult result = Run({"analyse", c.file});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(std::string("taperix-cli: ") + c.file + ": " + c.problem),
              std::string::npos)
        << result.err;
  }
}

// One bad file must not stop the rest: missing.wav stands between two good files, and b.wav must
// still be decoded.
TEST_F(CliTest, SeveralFilesAreAllProcessedAndHeadedByName) {
  const auto first = MakeProgram({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
  const auto second = MakeProgram({43, 0x5A, 0x59, 0x58, 0x57, 0x56, 0x55, 0x54, 0x0A});
  Record("a.wav", first);
  Record("b.wav", second);
  const std::string text_a = ExpectedDecoding(first, tokens_).program_text.value() + "\n";
  const std::string text_b = ExpectedDecoding(second, tokens_).program_text.value() + "\n";

  const ProcessResult result = Run({"analyse", "--text", "a.wav", "missing.wav", "b.wav"});
  EXPECT_EQ(result.exit_status, 2);
  // Each heading is the file's name between arrows, and a blank line separates the files. The
  // missing file leaves no heading and no gap here, only its message on standard error.
  EXPECT_EQ(result.out, "==> a.wav <==\n" + text_a + "\n==> b.wav <==\n" + text_b);
  EXPECT_EQ(result.err, "taperix-cli: missing.wav: no such file\n");

  const std::vector<std::uint8_t> silence(4000, 128);
  synth::WriteFileBytes(dir_ / "silent.wav", synth::MakeWaveFile(silence));
  // The worst file decides the status: a silent file raises it to 1, a missing one to 2, and a
  // good file coming last does not lower it again.
  EXPECT_EQ(Run({"analyse", "--text", "a.wav", "silent.wav"}).exit_status, 1);
  EXPECT_EQ(Run({"analyse", "--text", "silent.wav", "missing.wav", "a.wav"}).exit_status, 2);
  EXPECT_EQ(Run({"analyse", "--text", "a.wav"}).out, text_a);  // one file: no heading
}

TEST_F(CliTest, TokenTableErrorsPrintTheLoadersMessageAndStop) {
  const std::string file = Record("rec.wav", MakeProgram({1, 2, 3, 4, 5, 6, 7, 8}));
  struct Case {
    const char* name;
    const char* code_csv;
    const char* alpha_csv;
    const char* message;
  };
  // In the first case code.csv is sound and the fault is on the second line of Alpha.csv, so both
  // files must be read to find it. In the second, "66,x" has only the fields 0 and 1, and asking
  // for the text at index 2 gives the number in the message.
  const Case cases[] = {
      {"bad_number", "65,,A\n", "66,,B\nzz,,C\n", "'zz' ist kein gültiger Integerwert"},
      {"too_few_fields", "65,,A\n66,x\n", "66,,B\n", "Listenindex überschreitet das Maximum (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tables = dir_ / c.name;
    dir_.Write(std::string(c.name) + "/code.csv", c.code_csv);
    dir_.Write(std::string(c.name) + "/Alpha.csv", c.alpha_csv);
    const ProcessResult result = Run({"analyse", "--tables", tables.string(), file});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }

  const auto missing = dir_ / "no-such-folder";
  const ProcessResult result = Run({"analyse", "--tables", missing.string(), file});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "");
  // The exact comparison also shows that loading stops at the first file that cannot be opened:
  // Alpha.csv is missing too but is not mentioned.
  EXPECT_EQ(result.err, "taperix-cli: Datei " + (missing / "code.csv").string() +
                            " kann nicht geöffnet werden\n");
}

TEST_F(CliTest, TablesOptionOverridesTheDatenFolder) {
  tokens::TokenTables other = tokens_;
  // The program below contains code 0x41, so this single changed entry is enough to tell the two
  // sets of tables apart.
  other[0x41][0].text = "OTHER";
  WriteTokenTables(dir_ / "other", other);
  const auto bytes = MakeProgram({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
  const std::string file = Record("rec.wav", bytes);
  // The relative folder "other" is resolved against the current directory of the run, which is the
  // scratch folder.
  const ProcessResult result = Run({"analyse", "--text", "--tables", "other", file});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, ExpectedDecoding(bytes, other).program_text.value() + "\n");
  // Without this check the test would also pass if the change to the tables never reached the
  // text.
  EXPECT_NE(result.out, Run({"analyse", "--text", file}).out);
}

TEST_F(CliTest, WithoutDatenBelowTheCurrentDirectoryTheInstalledTablesAreUsed) {
  const auto installed = std::filesystem::path(TAPERIX_DATA_DIR) / "Daten" / "code.csv";
  // With tables installed the run would succeed, and the error that reveals the path of the
  // fallback could not be seen.
  if (std::filesystem::exists(installed)) GTEST_SKIP() << "tables are installed on this machine";
  const TempDir elsewhere;
  const auto bytes = MakeProgram({1, 2, 3, 4, 5, 6, 7, 8});
  synth::WriteRecording(elsewhere / "rec.wav", bytes);
  // RunCli is called directly because Run always starts in the scratch folder, which has a Daten
  // folder.
  const ProcessResult result = RunCli({"analyse", "rec.wav"}, elsewhere.path());
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.err,
            "taperix-cli: Datei " + installed.string() + " kann nicht geöffnet werden\n");
}

TEST_F(CliTest, TriggerLevelDecidesWhereTheSignalStarts) {
  const auto bytes = MakeProgram({0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
  SynthOptions options;
  options.amplitude = 60;
  const std::string file = Record("rec.wav", bytes, options);
  // The same bytes and options as in the recording, so the expected start is worked out from
  // matching samples.
  const auto samples = synth::SynthesizeSamples(bytes, options);
  // With an amplitude of 60, the levels 30 and 59 lie below the peak and 61 lies above it.
  for (const int level : {30, 59, 61}) {
    SCOPED_TRACE(level);
    const ProcessResult result =
        Run({"analyse", "--json", "--trigger", std::to_string(level), file});
    // The closing comma keeps a start such as 12 from matching the beginning of 123.
    const std::string expected =
        "\"trigger_level\":" + std::to_string(level) +
        ",\"trigger_start\":" + std::to_string(ExpectedTriggerStart(samples, 44, level)) + ",";
    EXPECT_NE(result.out.find(expected), std::string::npos) << result.out.substr(0, 400);
  }
  // Without --trigger the level is 30.
  EXPECT_NE(Run({"analyse", "--json", file}).out.find("\"trigger_level\":30,"), std::string::npos);
}

TEST_F(CliTest, BadCommandLinesAreUsageErrors) {
  // The recording exists and is sound, so status 2 can only come from the command line. "3x"
  // checks that a number with trailing characters is refused and not read as 3.
  const std::string file = Record("rec.wav", MakeProgram({1, 2, 3, 4, 5, 6, 7, 8}));
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"decode", file},
      {"--frobnicate"},
      {"analyse"},
      {"analyse", "--trigger", "0", file},
      {"analyse", "--trigger", "101", file},
      {"analyse", "--trigger", "3x", file},
      {"analyse", "--trigger"},
      {"analyse", "--json", "--text", file},
      {"analyse", "--listing=yes", file},
      {"analyse", "--bogus", file},
      {"info"},
      {"synth", "only-one-file"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("taperix-cli: ")) << result.err;
  }
}

// Help that was asked for is a success, unlike the usage errors above: status 0, text on standard
// output and nothing on standard error.
TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"analyse", "--help"},
                                               {"info", "--help"},
                                               {"synth", "--help"}}) {
    SCOPED_TRACE(args.front());
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: taperix-cli")) << result.out;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_NE(Run({"analyse", "--help"}).out.find("--trigger N"), std::string::npos);
  const ProcessResult version = Run({"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, std::string("taperix-cli ") + TAPERIX_VERSION + "\n");
}

}  // namespace
}  // namespace taperix::testing
