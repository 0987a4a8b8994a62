// Writing data to standard output and messages to standard error.
#ifndef TAPERIX_CLI_CONSOLE_H_
#define TAPERIX_CLI_CONSOLE_H_

#include <string_view>

namespace taperix::cli {

inline constexpr std::string_view kProgramName = "taperix-cli";

// Writes text to standard output as it stands.
void WriteOut(std::string_view text);

// Hands what WriteOut wrote on at once, for output read while the tool still runs.
void FlushOut();

// "taperix-cli: message" on standard error.
void PrintError(std::string_view message);

// "taperix-cli: FILE: message" on standard error.
void PrintFileError(std::string_view file, std::string_view message);

// Flushes standard output; false (with a message on standard error) when writing failed, for
// example on a full disk or a closed pipe.
bool FinishOutput();

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_CONSOLE_H_
