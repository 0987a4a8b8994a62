// The bad-input tables through taperix-cli as a process: every broken recording and token file
// ends with its exit status and, where it fails, a message that names the file and the reason;
// never with a crash or an internal error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/support/bad_recordings.h"
#include "tests/support/bad_token_files.h"
#include "tests/support/golden.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tokens/token_file.h"
#include "wave/wave_header.h"

namespace taperix::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Builds each broken input in a temporary directory, runs the command line program on it and
// compares exit status, standard output and standard error with the row. Recordings go through
// both analyse and info, which judge them differently: analyse also refuses formats, info only
// needs a readable header. Token files take the place of the code table in an analyse run on a
// good recording. Status 1 is kept apart from 2, so a recording that was read but holds no program
// does not count as a failure.
constexpr int kExitOk = 0;
constexpr int kExitNoProgram = 1;
constexpr int kExitFailure = 2;
const std::filesystem::path kShippedTables = TAPERIX_DATEN_DIR;

// Ends the last line with a newline too, because the result is compared with the whole of standard
// output.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Loads the same two tables that the runs get through --tables, so the expected listing is built
// from the tokens the process uses.
tokens::TokenTables ShippedTokens() {
  tokens::TokenTables tokens;
  tokens::LoadTokenFile(kShippedTables / "code.csv", tokens, format::kCodeTable);
  tokens::LoadTokenFile(kShippedTables / "Alpha.csv", tokens, format::kAlphaTable);
  return tokens;
}

class CliBadRecordingTest : public ::testing::TestWithParam<BadRecording> {
 protected:
  TempDir dir_;
};

TEST_P(CliBadRecordingTest, AnalyseEndsWithItsStatusAndSaysWhy) {
  const BadRecording& row = GetParam();
  const std::string file = row.make(dir_).string();
  const ProcessResult run =
      RunCli({"analyse", "--listing", "--tables", kShippedTables.string(), file}, dir_.path());
  const std::string about_file = "taperix-cli: " + file + ": ";
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));

  // The order of these checks matters: an unreadable header comes first, then a refused format,
  // and only rows that pass both reach the switch. A row's decoding can also describe what the
  // core makes of a header that this command refuses, so it must not be consulted earlier.
  if (row.header_status != wave::HeaderStatus::kOk) {
    EXPECT_EQ(run.exit_status, kExitFailure);
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(about_file + std::string(row.cli_problem)));
    return;
  }
  if (row.rejected) {
    EXPECT_EQ(run.exit_status, kExitFailure);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, about_file + std::string(*row.rejected) + "\n");
    return;
  }
  const std::string header_line = std::string("Step: Bin      Hex Code") + "\n";
  switch (row.decoding) {
    case Decoding::kNoProgram:
      EXPECT_EQ(run.exit_status, kExitNoProgram);
      // The listing's heading is printed even when nothing was decoded; only the status and the
      // message tell the two cases apart.
      EXPECT_EQ(run.out, header_line);
      EXPECT_THAT(run.err, StartsWith(about_file + "no program found"));
      break;
    case Decoding::kProgram:
      EXPECT_EQ(run.exit_status, kExitOk);
      EXPECT_EQ(run.out, Lines(ExpectedDecoding(row.program, ShippedTokens()).listing));
      EXPECT_EQ(run.err, "");
      break;
    case Decoding::kRunsOffTheEnd:
      EXPECT_EQ(run.exit_status, kExitOk);
      EXPECT_THAT(run.out, StartsWith(header_line));
      // One heading and 1031 step lines, each ended by a newline, make 1032 in all.
      EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1 + 1031);
      break;
    case Decoding::kAnything:
      // Both outcomes of a completed analysis are accepted, but status 2 or an abnormal end still
      // fails the row.
      EXPECT_TRUE(run.exit_status == kExitOk || run.exit_status == kExitNoProgram)
          << run.exit_status;
      EXPECT_THAT(run.out, StartsWith(header_line));
      break;
    case Decoding::kFileNotFound:
      ADD_FAILURE() << "a missing file must not have a readable header";
      break;
  }
}

TEST_P(CliBadRecordingTest, InfoShowsTheHeaderAsFarAsItCouldBeRead) {
  const BadRecording& row = GetParam();
  const std::string file = row.make(dir_).string();
  const ProcessResult run = RunCli({"info", file}, dir_.path());
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));
  // A format that analyse refuses still counts as success here, since row.rejected is not
  // consulted: info only reports the header.
  if (row.header_status == wave::HeaderStatus::kOk) {
    EXPECT_EQ(run.exit_status, kExitOk);
    EXPECT_THAT(run.out, HasSubstr("Status: 0\n"));
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.exit_status, kExitFailure);
    EXPECT_THAT(run.err, HasSubstr("taperix-cli: " + file + ": " + std::string(row.cli_problem)));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CliBadRecordingTest, ::testing::ValuesIn(BadRecordings()),
                         [](const auto& info) { return info.param.name; });

class CliBadTokenFileTest : public ::testing::TestWithParam<BadTokenFile> {};

// The broken file stands in for the code table; the recording itself is good.
TEST_P(CliBadTokenFileTest, StopsWithTheLoadersMessageOrDecodes) {
  const BadTokenFile& row = GetParam();
  const TempDir dir;
  const auto tables = dir / "tables";
  // Must come before the copy below: copy_file does not create missing directories, so the tables
  // directory has to exist by then.
  const auto code_table = dir.Write("tables/code.csv", row.content);
  std::filesystem::copy_file(kShippedTables / "Alpha.csv", tables / "Alpha.csv");
  const auto recording = dir / "program.wav";
  synth::WriteRecording(recording, TableProgram());

  const ProcessResult run =
      RunCli({"analyse", "--listing", "--tables", tables.string(), recording.string()}, dir.path());
  EXPECT_THAT(run.err, Not(HasSubstr("internal error")));
  if (row.error) {
    EXPECT_EQ(run.exit_status, kExitFailure);
    // Empty output shows that the run stopped before it printed even the listing's heading.
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(*row.error));
    EXPECT_THAT(run.err, HasSubstr(code_table.string()));
  } else {
    EXPECT_EQ(run.exit_status, kExitOk);
    EXPECT_EQ(run.err, "");
    // Rows differ in which tokens they load, and with them the listing's text, so only the heading
    // is compared.
    EXPECT_THAT(run.out, StartsWith("Step: Bin      Hex Code\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CliBadTokenFileTest, ::testing::ValuesIn(BadTokenFiles()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace taperix::testing
