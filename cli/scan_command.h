// taperix-cli scan: every program on recordings of any format, through the robust decoder.
#ifndef TAPERIX_CLI_SCAN_COMMAND_H_
#define TAPERIX_CLI_SCAN_COMMAND_H_

#include <span>
#include <string_view>

namespace taperix::cli {

// Runs the command with the arguments after "scan"; returns the exit status. Throws UsageError.
int RunScan(std::span<const std::string_view> args);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_SCAN_COMMAND_H_
