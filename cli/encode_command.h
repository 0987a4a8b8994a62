// taperix-cli encode: program text to a recording the calculator can load.
#ifndef TAPERIX_CLI_ENCODE_COMMAND_H_
#define TAPERIX_CLI_ENCODE_COMMAND_H_

#include <span>
#include <string_view>

namespace taperix::cli {

// Runs the command with the arguments after "encode"; returns the exit status. Throws UsageError.
int RunEncode(std::span<const std::string_view> args);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_ENCODE_COMMAND_H_
