// taperix-cli synth: turning bytes into a recording a calculator can load.
#ifndef TAPERIX_CLI_SYNTH_COMMAND_H_
#define TAPERIX_CLI_SYNTH_COMMAND_H_

#include <span>
#include <string_view>

namespace taperix::cli {

// Runs the command on its arguments (after the word "synth") and returns the exit status.
// Throws UsageError for a command line it cannot run.
int RunSynth(std::span<const std::string_view> args);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_SYNTH_COMMAND_H_
