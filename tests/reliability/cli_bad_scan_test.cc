// The bad-input table of the scan and encode commands through taperix-cli as a process: broken
// recordings of any format, text to encode that is not text or of absurd size, and a token table
// of a million lines. Each ends with its exit status and, where it fails, a message naming the
// file; never with a crash, a hang or memory that grows with what a header claims.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "synth/sound_file_writer.h"
#include "tests/reliability/bad_audio_files.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace taperix::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kExitOk = 0;
constexpr int kExitNotAllOk = 1;
constexpr int kExitFailure = 2;
const std::filesystem::path kShippedTables = TAPERIX_DATEN_DIR;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

ProcessResult Scan(const std::filesystem::path& file, const TempDir& dir) {
  return RunCli({"scan", "--json", "--tables", kShippedTables.string(), file.string()}, dir.path());
}

void ExpectFailureNaming(const ProcessResult& run, const std::filesystem::path& file) {
  EXPECT_EQ(run.exit_status, kExitFailure) << run.err;
  EXPECT_THAT(run.err, HasSubstr("taperix-cli: " + file.string() + ": "));
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));
}

TEST(CliBadScanTest, ImpossibleFormatsAreRefusedNamingTheFile) {
  const TempDir dir;
  const struct {
    std::uint16_t channels;
    std::uint32_t rate;
  } formats[] = {{0, kBadAudioRate}, {1000, kBadAudioRate}, {1, 0}, {1, 1}, {1, 4000000000u}};
  for (const auto& format : formats) {
    const auto file = dir.Write("format.wav", WaveWithFormat(format.channels, format.rate));
    SCOPED_TRACE(std::to_string(format.channels) + " channels at " + std::to_string(format.rate));
    ExpectFailureNaming(Scan(file, dir), file);
  }
}

TEST(CliBadScanTest, DamagedFlacFramesAfterTheProgramLeaveItWhole) {
  const TempDir dir;
  const ProcessResult run = Scan(WriteDamagedFlac(dir, false), dir);
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));
  EXPECT_LE(run.exit_status, kExitNotAllOk);
  EXPECT_EQ(Count(run.out, "\"start_sample\""), 1u) << run.out;
}

TEST(CliBadScanTest, DamagedFlacFramesInsideTheProgramEndTheScanWithoutACrash) {
  const TempDir dir;
  const ProcessResult run = Scan(WriteDamagedFlac(dir, true), dir);
  EXPECT_EQ(run.exit_status, kExitNotAllOk) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"truncated\":true"));
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));
}

TEST(CliBadScanTest, AFrameCountOfTwoToTheFortyInAShortFileFindsNothing) {
  const TempDir dir;
  const auto file = dir.Write("claims.rf64", Rf64Claiming(std::uint64_t{1} << 40, 3000));
  const ProcessResult run = Scan(file, dir);
  EXPECT_EQ(run.exit_status, kExitNotAllOk) << run.err;
  EXPECT_EQ(Count(run.out, "\"start_sample\""), 0u);
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));
}

TEST(CliBadScanTest, NonFiniteAndDenormalFloatsStillGiveTheProgram) {
  const TempDir dir;
  const ProcessResult run = Scan(WriteOddFloats(dir), dir);
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));
  EXPECT_EQ(Count(run.out, "\"start_sample\""), 1u) << run.out;
  EXPECT_THAT(run.out, Not(HasSubstr("nan")));
  EXPECT_THAT(run.out, Not(HasSubstr("inf")));
}

TEST(CliBadScanTest, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  const TempDir dir;
  const auto pipe = dir / "pipe.wav";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ExpectFailureNaming(Scan(pipe, dir), pipe);
}

// Runs taperix-cli with its output thrown away; its exit status and peak memory in KiB.
std::pair<int, long> RunMeasured(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(TAPERIX_CLI_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(TAPERIX_CLI_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage used{};
  if (child < 0 || wait4(child, &status, 0, &used) != child || !WIFEXITED(status)) return {-1, 0};
  return {WEXITSTATUS(status), used.ru_maxrss};
}

// 2 GiB of silence takes no more memory than a second of it: memory does not grow with the
// recording's length (the sanitizers' own overhead is the same in both runs).
TEST(CliBadScanTest, TwoGibibytesOfSparseSilenceScanInTheMemoryOfAShortFile) {
  const TempDir dir;
  const auto huge = WriteSparseSilence(dir);
  const auto short_file = dir.Write("short.wav", WaveWithFormat(kSparseChannels, 192000));
  const std::string tables = kShippedTables.string();
  const auto [short_status, short_kib] = RunMeasured({"scan", "--tables", tables, short_file});
  const auto [huge_status, huge_kib] = RunMeasured({"scan", "--tables", tables, huge});
  EXPECT_EQ(short_status, kExitNotAllOk);
  EXPECT_EQ(huge_status, kExitNotAllOk);
  EXPECT_LT(huge_kib - short_kib, 32 * 1024)
      << "peak " << huge_kib << " KiB against " << short_kib << " KiB for a short file";
}

TEST(CliBadScanTest, AFileCutShortIsScannedAsFarAsItGoes) {
  const TempDir dir;
  synth::WriteSoundFile(dir / "cut.wav", ProgramSignal(), 1, kBadAudioRate,
                        {synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16});
  std::filesystem::resize_file(dir / "cut.wav", std::filesystem::file_size(dir / "cut.wav") / 2);
  const ProcessResult run = Scan(dir / "cut.wav", dir);
  EXPECT_EQ(run.exit_status, kExitNotAllOk) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\"truncated\":true"));
}

struct TextRow {
  std::string name;
  std::string text;
};

// Program text that is not text, or of absurd size: encode stops with the line and column and
// writes no file; a byte order mark before good text is no error.
TEST(CliBadEncodeTest, BadTextStopsNamingTheFileAndWritesNothing) {
  const TempDir dir;
  std::mt19937 random(3);
  std::string binary(4096, '\0');
  for (char& c : binary) c = static_cast<char>(random());
  const std::vector<TextRow> rows = {
      {"binary", binary},
      {"nul", "GOTO1 " + std::string(3, '\0') + " GOTO1"},
      {"megabyte", std::string(1 << 20, 'A')},
      {"quotes", std::string(10000, '"')},
      {"broken-utf8",
       "+M2\xBF"
       "0"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto text = dir.Write(row.name + ".txt", row.text);
    const auto out = dir / (row.name + ".wav");
    const ProcessResult run = RunCli(
        {"encode", "--tables", kShippedTables.string(), text.string(), out.string()}, dir.path());
    ExpectFailureNaming(run, text);
    EXPECT_THAT(run.err, HasSubstr("line 1, column "));
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST(CliBadEncodeTest, AByteOrderMarkBeforeGoodTextIsNoError) {
  const TempDir dir;
  const auto plain = dir.Write("plain.txt", "1 2 3\n");
  const auto marked = dir.Write("marked.txt",
                                "\xEF\xBB\xBF"
                                "1 2 3\n");
  const std::string tables = kShippedTables.string();
  const ProcessResult want = RunCli({"encode", "--codes", "--tables", tables, plain}, dir.path());
  const ProcessResult run = RunCli({"encode", "--codes", "--tables", tables, marked}, dir.path());
  ASSERT_EQ(want.exit_status, kExitOk) << want.err;
  EXPECT_EQ(run.exit_status, kExitOk) << run.err;
  EXPECT_EQ(run.out, want.out);
}

// The shipped code table written out again and again, a million lines in all: the last copy
// wins, which is the shipped table, so the codes come out as with the shipped table.
TEST(CliBadTablesTest, AMillionLineCodeTableLoadsAndEncodesAsTheShippedOne) {
  const TempDir dir;
  std::ifstream in(kShippedTables / "code.csv", std::ios::binary);
  const std::string shipped(std::istreambuf_iterator<char>(in), {});
  std::string huge;
  const std::size_t lines_per_copy = static_cast<std::size_t>(Count(shipped, "\n")) + 1;
  for (std::size_t lines = 0; lines < 1000000; lines += lines_per_copy) huge += shipped + "\n";
  dir.Write("tables/code.csv", huge);
  std::filesystem::copy_file(kShippedTables / "Alpha.csv", dir / "tables" / "Alpha.csv");
  const auto text = dir.Write("program.txt", "1 2 3\n");

  const ProcessResult want =
      RunCli({"encode", "--codes", "--tables", kShippedTables.string(), text}, dir.path());
  const ProcessResult run =
      RunCli({"encode", "--codes", "--tables", (dir / "tables").string(), text}, dir.path());
  ASSERT_EQ(want.exit_status, kExitOk) << want.err;
  EXPECT_EQ(run.exit_status, kExitOk) << run.err;
  EXPECT_EQ(run.out, want.out);
}

}  // namespace
}  // namespace taperix::testing
