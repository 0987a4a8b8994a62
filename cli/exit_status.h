// The exit statuses of taperix-cli.
#ifndef TAPERIX_CLI_EXIT_STATUS_H_
#define TAPERIX_CLI_EXIT_STATUS_H_

namespace taperix::cli {

inline constexpr int kExitOk = 0;
// A recording was read, but the lead-in tone never ended in it: there is no program.
inline constexpr int kExitNoProgram = 1;
// A usage error, a file that could not be read or was rejected, or a token table error.
inline constexpr int kExitFailure = 2;

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_EXIT_STATUS_H_
