// Shared pieces of the taperix-cli tests: a scratch folder with token tables, recordings made by
// the synthesizer, and small text helpers.
#ifndef TAPERIX_TESTS_CLI_CLI_FIXTURE_H_
#define TAPERIX_TESTS_CLI_CLI_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tokens/token_table.h"

namespace taperix::testing {

// Writes table `table` of tokens as a token table file that loads back into the same entries:
// every code on its own line, the text quoted, the mark "x" where NewLine is set.
void WriteTokenFile(const std::filesystem::path& file, const tokens::TokenTables& tokens, std::uint8_t table);

// Writes code.csv and Alpha.csv into folder (created if needed).
void WriteTokenTables(const std::filesystem::path& folder, const tokens::TokenTables& tokens);

// Eight leading bytes (the last, step 0, not zero), then body, then the end marker 255 0.
std::vector<std::uint8_t> MakeProgram(std::initializer_list<std::uint8_t> body);

// Every line followed by a line feed.
std::string JoinLines(const std::vector<std::string>& lines);

// The bytes of text in lower-case hexadecimal, two digits each.
std::string Hex(std::string_view text);

// A scratch folder holding Daten/ with the shared golden token tables, as the current directory
// of every run.
class CliTest : public ::testing::Test {
 protected:
  CliTest();

  // Synthesizes bytes into a recording below the folder and returns its name.
  std::string Record(const std::string& name, std::span<const std::uint8_t> bytes,
                     const synth::SynthOptions& options = {});

  ProcessResult Run(const std::vector<std::string>& args,
                    const std::optional<std::filesystem::path>& stdin_file = std::nullopt) {
    return RunCli(args, dir_.path(), stdin_file);
  }

  TempDir dir_;
  tokens::TokenTables tokens_;
};

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_CLI_CLI_FIXTURE_H_
