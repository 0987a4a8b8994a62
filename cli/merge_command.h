// taperix-cli merge: takes of one program, from one or more recordings, merged into one program.
#ifndef TAPERIX_CLI_MERGE_COMMAND_H_
#define TAPERIX_CLI_MERGE_COMMAND_H_

#include <span>
#include <string_view>

namespace taperix::cli {

// Runs the command with the arguments after "merge"; returns the exit status. Throws UsageError.
int RunMerge(std::span<const std::string_view> args);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_MERGE_COMMAND_H_
