// taperix-cli encode: program text to recordings that the analyse and scan commands read back,
// and text errors that leave no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "format/tones.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_effects.h"
#include "tests/cli/cli_fixture.h"

namespace taperix::testing {
namespace {

// Tables from the source tree, which replace the fixture's golden ones in this suite.
const std::filesystem::path kShippedTables = std::filesystem::path(TAPERIX_SOURCE_DIR) / "Daten";

class EncodeCliTest : public CliTest {
 protected:
  // Program text needs the real tables: the encoder reads the tokens the tables spell.
  EncodeCliTest() {
    for (const char* table : {"code.csv", "Alpha.csv", "Ascii.csv"}) {
      // The base constructor has already written code.csv and Alpha.csv to this folder, and
      // copy_file fails on an existing target unless told to overwrite it.
      std::filesystem::copy_file(kShippedTables / table, dir_ / "Daten" / table,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  // The program text as the decoder writes it for the text in text_file.
  std::string Canonical(const std::string& text_file) {
    // Going through a recording gives the text the decoder's own spacing and signs, so a test can
    // compare later output with it exactly. The check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_EQ(Run({"encode", text_file, "canonical.wav"}).exit_status, 0);
    std::string text = Run({"analyse", "--text", "canonical.wav"}).out;
    // Removed so that the helper leaves no recording of its own in the folder.
    std::filesystem::remove(dir_ / "canonical.wav");
    if (!text.empty()) text.pop_back();  // analyse ends the text with one more line feed
    return text;
  }

  // The names of the files in the scratch folder.
  std::set<std::string> Files() const {
    // A directory is listed in no fixed order. The set sorts the names, so two snapshots can be
    // compared directly.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // The codes --codes prints, as bytes.
  std::vector<std::uint8_t> Codes(const std::string& text_file) {
    const ProcessResult result = Run({"encode", "--codes", text_file});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    std::vector<std::uint8_t> bytes;
    // Extraction skips blanks and line feeds alike, so the line with the leading bytes is read
    // together with the codes after it. The word 2B, for example, gives 43.
    std::istringstream hex(result.out);
    std::string word;
    while (hex >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
    return bytes;
  }
};

// Takes each sample recording to text, to a new recording and back to text. The texts are compared
// and not the samples, since the new recording is synthesized afresh.
TEST_F(EncodeCliTest, EveryProgramOfTheSampleRecordingsComesBackThroughAnalyse) {
  const std::string tables = kShippedTables.string();
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(TAPERIX_SOURCE_DIR) / "wav")) {
    if (entry.path().extension() != ".wav") continue;
    SCOPED_TRACE(entry.path().filename());
    const ProcessResult decoded = Run({"analyse", "--text", "--tables", tables, entry.path()});
    ASSERT_EQ(decoded.exit_status, 0) << decoded.err;
    const auto text_file = dir_.Write("program.txt", decoded.out);

    const ProcessResult encoded = Run({"encode", "--tables", tables, text_file, "out.wav"});
    ASSERT_EQ(encoded.exit_status, 0) << encoded.err;
    EXPECT_EQ(encoded.out, "");
    const ProcessResult again = Run({"analyse", "--text", "--tables", tables, "out.wav"});
    EXPECT_EQ(again.exit_status, 0) << again.err;
    EXPECT_EQ(again.out, decoded.out);
  }
}

TEST_F(EncodeCliTest, BadTextIsReportedWithItsPlaceAndWritesNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  // 1100 one-digit tokens need more room than the steps 0 to 1023 that a recording can hold. They
  // all stand on the second line, which is the line the error must name.
  const std::string too_long = [] {
    std::string text = "P1\n";
    for (int k = 0; k < 1100; ++k) text += "1 ";
    return text;
  }();
  // Columns count from 1: in "P1 1 NO_SUCH_TOKEN" the bad token starts at the sixth character. The
  // second text opens a quote that is never closed, and the third has no tokens at all, so only
  // the file name is expected in its message.
  const std::vector<Case> cases = {
      {"P1 1 NO_SUCH_TOKEN 2\n", "line 1, column 6: unknown token 'NO_SUCH_TOKEN'"},
      {"P1\n\"ABC\n", "line 2"},
      {" \n\n", "text.txt: "},
      {too_long.c_str(), "line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dir_.Write("text.txt", std::string_view(c.text));
    // Taken after text.txt is written, so a difference can only come from the command itself.
    const std::set<std::string> before = Files();
    const ProcessResult result = Run({"encode", "text.txt", "out.wav"});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(Files(), before);  // no output file, not even an empty or partial one
    // The codes are held back as well: a bad token late in the text must not leave the earlier
    // codes printed.
    EXPECT_EQ(Run({"encode", "--codes", "text.txt"}).out, "");
  }
  EXPECT_EQ(Run({"encode", "missing.txt", "out.wav"}).exit_status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.wav"));
}

TEST_F(EncodeCliTest, OptionsReachTheRecording) {
  dir_.Write("p.txt", "P3 1 + 2 = HLT\n");
  // The text is the same whatever the options, so one canonical form serves all cases.
  const std::string text = Canonical("p.txt");
  ASSERT_NE(text, "");
  const std::string leading = "04 E0 12 01 01 77 99 33";
  struct Case {
    std::vector<std::string> options;
    int rate;
    const char* sample_format;
    const char* parity;
    double speed;
  };
  // The first row pins the defaults: 11025 Hz, 8 bits, even parity and a speed of 0.975. The other
  // rows change several options at once, and --nominal is what brings the speed to 1.0.
  const std::vector<Case> cases = {
      {{}, 11025, "PCM_U8", "even", 0.975},
      {{"--nominal", "--rate", "44100", "--bits", "16"}, 44100, "PCM_16", "even", 1.0},
      {{"--rate", "48000", "--bits", "24", "--parity", "odd"}, 48000, "PCM_24", "odd", 0.975},
      {{"--rate", "96000", "--bits", "float", "--level", "20"}, 96000, "FLOAT", "even", 0.975},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"encode", "--leading-bytes", leading, "--lead-in", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"p.txt", "out.wav"});
    ASSERT_EQ(Run(args).exit_status, 0);
    const ProcessResult scanned = Run({"scan", "--json", "out.wav"});
    EXPECT_EQ(scanned.exit_status, 0) << scanned.err;
    const auto line = nlohmann::json::parse(scanned.out);
    EXPECT_EQ(line["format"]["rate"], c.rate);
    EXPECT_EQ(line["format"]["sample_format"], c.sample_format);
    ASSERT_EQ(line["programs"].size(), 1u);
    EXPECT_EQ(line["programs"][0]["parity"], c.parity);
    // The tolerance of 0.01 is smaller than the 0.025 between 0.975 and 1.0, so a recording at the
    // wrong one of the two speeds fails.
    EXPECT_NEAR(line["programs"][0]["speed"].get<double>(), c.speed, 0.01);
    EXPECT_EQ(line["programs"][0]["text"], text);
    // Checks the first and the last of the eight leading bytes, which shows that they arrive in
    // order and in full.
    EXPECT_EQ(line["programs"][0]["bytes"][0]["code"], 0x04);
    EXPECT_EQ(line["programs"][0]["bytes"][7]["code"], 0x33);
  }
  // The leading bytes copied from that recording are the ones it was made with.
  const ProcessResult copied =
      Run({"encode", "--codes", "--leading-bytes-from", "out.wav", "p.txt"});
  // out.wav is still the recording of the last case, so the leading bytes are read back here from
  // 96000 Hz float samples.
  EXPECT_TRUE(copied.out.starts_with(leading + "\n")) << copied.out << copied.err;

  // Each command has one fault: an unknown sample size or parity, two leading bytes instead of
  // eight, a rate that is too low, no output file, or a missing recording to copy from. None of
  // them may create x.wav.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"encode", "--bits", "12", "p.txt", "x.wav"},
           {"encode", "--parity", "none", "p.txt", "x.wav"},
           {"encode", "--leading-bytes", "00 01", "p.txt", "x.wav"},
           {"encode", "--rate", "1000", "p.txt", "x.wav"},
           {"encode", "p.txt"},
           {"encode", "--leading-bytes-from", "missing.wav", "p.txt", "x.wav"}}) {
    EXPECT_EQ(Run(bad).exit_status, 2) << bad[1];
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.wav"));
  }
}

TEST_F(EncodeCliTest, FileNamesAndNumbersReadBackThroughTheScan) {
  dir_.Write("p.txt", "P1 1 + 2 = HLT\n");
  // Exactly one of name and number is set in each case. The other is nullptr, which compares equal
  // to a JSON null, so the scan must report a name or a number but not both.
  struct Case {
    std::vector<std::string> options;
    nlohmann::json name;
    nlohmann::json number;
    const char* heading;  // what the scan's heading line ends with
  };
  const std::vector<Case> cases = {
      {{"--name", "CALC12"}, "CALC12", nullptr, ", file name \"CALC12\"\n"},
      {{"--number", "123"}, nullptr, 123, ", file number 123\n"},
      {{"--leading-bytes", "04 E0 12 01 01 77 99 33"}, "ABab12", nullptr, "\"ABab12\"\n"},
      // --leading-bytes wins over a name.
      {{"--name", "X", "--leading-bytes", "04E0120101779933"}, "ABab12", nullptr, "ABab12\"\n"},
      // Without either: the file type 04 E0 and a blank name.
      {{}, "", nullptr, ", file name \"\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    std::vector<std::string> args = {"encode", "--lead-in", "0.5"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"p.txt", "out.wav"});
    const ProcessResult encoded = Run(args);
    ASSERT_EQ(encoded.exit_status, 0) << encoded.err;
    const ProcessResult json = Run({"scan", "--json", "out.wav"});
    const auto line = nlohmann::json::parse(json.out);
    ASSERT_EQ(line["programs"].size(), 1u);
    EXPECT_EQ(line["programs"][0]["file_name"], c.name);
    EXPECT_EQ(line["programs"][0]["file_number"], c.number);
    // The first two bytes are 04 E0 in each case, with a name, with a number and with neither.
    EXPECT_EQ(line["programs"][0]["bytes"][0]["code"], 0x04);
    EXPECT_EQ(line["programs"][0]["bytes"][1]["code"], 0xE0);
    const std::string scanned = Run({"scan", "out.wav"}).out;
    // The heading keeps its line feed, so the expected endings match only at the end of the line.
    // If there were no line feed, npos + 1 would wrap to 0 and the empty heading would fail the
    // check.
    const std::string heading = scanned.substr(0, scanned.find('\n') + 1);
    EXPECT_TRUE(heading.ends_with(c.heading)) << heading;
  }
  // CALC123 is one character longer than the accepted CALC12, and 1000 has one digit more than the
  // accepted 123. The last entry gives a name and a number together, which exclude each other.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--name", "CALC123"},
           {"--name", "A*B"},
           {"--name", "CLEAR"},  // C and L make the escape code 2B among the leading bytes
           {"--number", "1000"},
           {"--number", "-1"},
           {"--name", "A", "--number", "1"}}) {
    std::vector<std::string> args = {"encode"};
    args.insert(args.end(), bad.begin(), bad.end());
    args.insert(args.end(), {"p.txt", "x.wav"});
    const ProcessResult result = Run(args);
    EXPECT_EQ(result.exit_status, 2) << bad[1];
    // The message must name the option at fault. For the name and number together it is enough
    // that --name appears.
    EXPECT_NE(result.err.find(bad[0]), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.wav"));
  }
}

TEST_F(EncodeCliTest, AsciiTextEncodesAsTheTablesSignsAndComesBack) {
  // Both files hold the same program. The first writes *, /, -, <>, >= and PI where the second has
  // the signs ×, ÷, −, ↔, ≥ and π.
  dir_.Write("ascii.txt", "P1\n\"AREA\" LBL1 MR00 * MR01 / 2 - 1 = HLT X<>M05 X>=0 PI GOTO1\n");
  dir_.Write("signs.txt", "P1\n\"AREA\" LBL1 MR00 × MR01 ÷ 2 − 1 = HLT X↔M05 x≥0 π GOTO1\n");
  const std::vector<std::uint8_t> codes = Codes("ascii.txt");
  // The eight leading bytes are printed for any program, so more than eight shows that the text
  // itself gave codes. Otherwise two equally empty results would pass the next check.
  ASSERT_GT(codes.size(), 8u);
  EXPECT_EQ(codes, Codes("signs.txt"));

  // analyse --ascii and scan --ascii print only 7-bit text, which encodes to the same codes.
  ASSERT_EQ(Run({"encode", "--lead-in", "0.5", "signs.txt", "p.wav"}).exit_status, 0);
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"analyse", "--ascii", "--text", "p.wav"}, {"scan", "--ascii", "--text", "p.wav"}}) {
    const ProcessResult printed = Run(command);
    ASSERT_EQ(printed.exit_status, 0) << printed.err;
    std::string text = printed.out;
    // scan prints a heading line before the text. It is not program text and would not encode.
    if (command[0] == "scan") text = text.substr(text.find('\n') + 1);  // the heading
    // The range from blank to ~ is printable ASCII. The bytes of a UTF-8 sign lie outside it
    // whether char is signed or not.
    for (const char c : text) ASSERT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << text;
    EXPECT_NE(text.find("X<>M05 X>=0 PI"), std::string::npos) << text;
    dir_.Write("back.txt", text);
    EXPECT_EQ(Codes("back.txt"), codes) << text;
  }

  // Errors still name the line, the column and the token.
  dir_.Write("bad.txt", "P1\nMR00 ** 2\n");
  // "MR00 " takes five columns, so the token starts at column 6. The two stars are reported as one
  // token and not accepted as two signs.
  const ProcessResult bad = Run({"encode", "--codes", "bad.txt"});
  EXPECT_EQ(bad.exit_status, 2);
  EXPECT_NE(bad.err.find("line 2, column 6: unknown token '**'"), std::string::npos) << bad.err;
}

// Builds the signal from the codes directly, not with encode, because the test needs speed changes
// and noise on it. The decoded text must still match to the last character.
TEST_F(EncodeCliTest, TextSurvivesATapeThroughTheScan) {
  dir_.Write("p.txt", "P2 \"SPEED\" HLT\n1 + 2 =\n");
  const std::string text = Canonical("p.txt");
  const std::vector<std::uint8_t> bytes = Codes("p.txt");
  ASSERT_FALSE(bytes.empty());

  struct Case {
    double speed;
    double wow;
    double noise;
  };
  // A steady tape at nominal speed, then one 10 % slow and one 10 % fast, both with varying speed.
  // The noise is strongest on the fast one.
  for (const Case& c : {Case{1.0, 0.0, 0.3}, Case{0.9, 0.02, 0.2}, Case{1.1, 0.01, 0.4}}) {
    SCOPED_TRACE(c.speed);
    synth::SignalOptions options;
    options.high_hz = format::kMachineHighHz;
    options.low_hz = format::kMachineLowHz;
    options.motion.speed = c.speed;
    options.motion.wow_depth = c.wow;
    // The flutter follows the wow at a quarter of its depth: 0.02 gives 0.005, and a tape without
    // wow has no flutter either.
    options.motion.flutter_depth = c.wow / 4;
    synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
    synth::TapeEffects effects;
    effects.white_noise = c.noise;
    effects.hum_level = 0.3;
    effects.high_pass_hz = 300;
    effects.low_pass_hz = 3000;
    effects.level = 0.5;
    // Changes the samples in place, so it must run before the file is written.
    synth::ApplyTapeEffects(signal.samples, options.sample_rate, effects);
    synth::WriteSoundFile(dir_ / "tape.wav", signal.samples, 1, 44100, {});

    const ProcessResult scanned = Run({"scan", "--json", "tape.wav"});
    EXPECT_EQ(scanned.exit_status, 0) << scanned.err;
    const auto line = nlohmann::json::parse(scanned.out);
    // Exactly one program: noise must not be taken for a second one, nor may a disturbance split
    // the recording in two.
    ASSERT_EQ(line["programs"].size(), 1u);
    EXPECT_EQ(line["programs"][0]["text"], text);
  }
}

}  // namespace
}  // namespace taperix::testing
