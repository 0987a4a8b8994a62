// Running a program, such as the built taperix-cli, as a child process with its output captured.
#ifndef TAPERIX_TESTS_SUPPORT_PROCESS_H_
#define TAPERIX_TESTS_SUPPORT_PROCESS_H_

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

#ifdef TAPERIX_CLI_PATH
// Runs the built taperix-cli (its path comes from the test target's compile definitions).
inline ProcessResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                            const std::optional<std::filesystem::path>& stdin_file = std::nullopt) {
  return RunProcess(TAPERIX_CLI_PATH, args, cwd, stdin_file);
}
#endif

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_PROCESS_H_
