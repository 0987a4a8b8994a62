// taperix-cli analyse: decoding recordings into the code listing and the program text.
#ifndef TAPERIX_CLI_ANALYSE_COMMAND_H_
#define TAPERIX_CLI_ANALYSE_COMMAND_H_

#include <span>
#include <string_view>

namespace taperix::cli {

// Runs the command on its arguments (after the word "analyse") and returns the exit status.
// Throws UsageError for a command line it cannot run.
int RunAnalyse(std::span<const std::string_view> args);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_ANALYSE_COMMAND_H_
