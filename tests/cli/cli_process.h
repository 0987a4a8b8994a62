// Running the built taperix-cli as a child process with its output captured.
#ifndef TAPERIX_TESTS_CLI_CLI_PROCESS_H_
#define TAPERIX_TESTS_CLI_CLI_PROCESS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace taperix::testing {

struct ProcessResult {
  int exit_status = -1;  // the exit status, or 128 + signal when the process was killed
  std::string out;       // everything written to standard output
  std::string err;       // everything written to standard error
};

// Runs program with args in the folder cwd. Standard input comes from stdin_file, or is empty.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd,
                         const std::optional<std::filesystem::path>& stdin_file = std::nullopt);

// Runs the built taperix-cli.
ProcessResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                     const std::optional<std::filesystem::path>& stdin_file = std::nullopt);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_CLI_CLI_PROCESS_H_
