// Finding the token tables: below the current folder first, else beside the installed program,
// wherever it was installed or moved to.
#include "tokens/table_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_fixture.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace taperix::testing {
namespace {

TEST(TableLocationTest, CurrentFolderFirstThenBesideTheProgramThenTheFallback) {
  TempDir dir;
  const auto program = dir / "prefix" / "bin" / "taperix-cli";
  const auto installed = dir / "prefix" / "share" / "taperix" / "Daten";
  const auto here = dir / "here";
  std::filesystem::create_directories(here);
  std::filesystem::create_directories(program.parent_path());
  const std::filesystem::path fallback = "/nowhere/Daten";

  // Neither Daten folder exists yet, so the fallback comes back as given. The checks below add the
  // candidates from the lowest rank to the highest, so their order matters: with here/Daten made
  // first, the installed folder would never be the answer.
  EXPECT_EQ(tokens::FindTableFolder(here, program, fallback), fallback);
  EXPECT_EQ(tokens::FindTableFolder(here, std::nullopt, fallback), fallback);
  std::filesystem::create_directories(installed);
  // Only the bin folder was created, not the program in it, so the lookup works from the program's
  // path alone. The expected path is canonical because the scratch folder may itself be reached
  // through a symbolic link.
  EXPECT_EQ(tokens::FindTableFolder(here, program, fallback), std::filesystem::canonical(installed));
  std::filesystem::create_directories(here / "Daten");
  EXPECT_EQ(tokens::FindTableFolder(here, program, fallback), here / "Daten");
  EXPECT_TRUE(tokens::RunningExecutable().has_value());
}

class InstalledCliTest : public CliTest {};

TEST_F(InstalledCliTest, AnInstallUnderAnyPrefixFindsItsTablesAlsoWhenMoved) {
  const auto prefix = dir_ / "prefix";
  const ProcessResult install =
      RunProcess(TAPERIX_CMAKE_COMMAND,
                 {"--install", TAPERIX_BINARY_DIR, "--prefix", prefix.string()}, dir_.path());
  ASSERT_EQ(install.exit_status, 0) << install.err;
  ASSERT_TRUE(std::filesystem::exists(prefix / "share/taperix/Daten/code.csv")) << install.out;

  // The installed tables are the shipped ones; the fixture's Daten holds other tables.
  const std::string shipped = std::string(TAPERIX_SOURCE_DIR) + "/Daten";
  const std::string sample = std::string(TAPERIX_SOURCE_DIR) + "/wav/hello.wav";
  const std::string expected = Run({"analyse", "--text", "--tables", shipped, sample}).out;
  // Without this check, a tool that prints nothing in every run would pass the comparisons below.
  ASSERT_FALSE(expected.empty());

  const auto elsewhere = dir_ / "elsewhere";  // a folder without Daten
  std::filesystem::create_directories(elsewhere);
  const auto moved = dir_ / "moved";
  // The order of the two roots matters: the first pass runs the program where it was installed and
  // then renames the prefix, so the second pass runs the very same files from moved.
  for (const auto& root : {prefix, moved}) {
    SCOPED_TRACE(root);
    const ProcessResult result =
        RunProcess(root / "bin" / "taperix-cli", {"analyse", "--text", sample}, elsewhere);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    if (root == prefix) std::filesystem::rename(prefix, moved);
  }
  // Daten below the current folder still wins over the installed tables.
  const ProcessResult local =
      RunProcess(moved / "bin" / "taperix-cli", {"analyse", "--text", sample}, dir_.path());
  // The two table folders must give different text, or the next check could not tell which of them
  // was used.
  EXPECT_NE(local.out, expected);
  EXPECT_EQ(local.out, Run({"analyse", "--text", sample}).out);
}

}  // namespace
}  // namespace taperix::testing
