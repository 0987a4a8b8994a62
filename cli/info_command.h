// taperix-cli info: the header fields of recordings.
#ifndef TAPERIX_CLI_INFO_COMMAND_H_
#define TAPERIX_CLI_INFO_COMMAND_H_

#include <span>
#include <string_view>

namespace taperix::cli {

// Runs the command on its arguments (after the word "info") and returns the exit status.
// Throws UsageError for a command line it cannot run.
int RunInfo(std::span<const std::string_view> args);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_INFO_COMMAND_H_
