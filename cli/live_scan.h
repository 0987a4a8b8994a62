// The scan of standard input as it arrives (`taperix-cli scan -`): a WAVE stream, or raw samples
// with --raw, read a block at a time until the stream ends, each program written and flushed as
// soon as its block has ended, so that a pipe from a sound card decodes live.
#ifndef TAPERIX_CLI_LIVE_SCAN_H_
#define TAPERIX_CLI_LIVE_SCAN_H_

#include "cli/command_options.h"
#include "tokens/token_table.h"

namespace taperix::cli {

// Writes each program in the output form of `scan FILE`, except with --json: there one object
// per program per line (file "-", program: its number from 1, channel, then the fields of a
// program in the file's object). The messages (programs not ok, no program, a stream cut inside
// a frame) follow on standard error at the end. Returns the exit status `scan FILE` gives for
// the same recording.
int RunLiveScan(const SharedOptions& options, const tokens::TokenTables& tokens);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_LIVE_SCAN_H_
