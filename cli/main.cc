// taperix-cli: decoding Casio cassette recordings without the window.
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_registry.h"
#include "cli/console.h"
#include "cli/exit_status.h"

namespace taperix::cli {
namespace {

// Looks only at the first argument; the rest goes to the command found. The registry is asked
// before the dash test, which only chooses the wording of the error.
int Run(std::span<const std::string_view> args) {
  if (args.empty()) throw UsageError("no command given");
  const std::string_view command = args.front();
  const auto rest = args.subspan(1);
  if (command == "--help" || command == "-h") {
    WriteOut(ToolHelp());
    return kExitOk;
  }
  if (command == "--version") {
    WriteOut(std::string(kProgramName) + " " + TAPERIX_VERSION + "\n");
    return kExitOk;
  }
  if (const Command* found = FindCommand(command)) return found->run(rest);
  if (command.starts_with("-")) throw UsageError("unknown option " + std::string(command));
  throw UsageError("unknown command '" + std::string(command) + "'");
}

}  // namespace
}  // namespace taperix::cli

int main(int argc, char** argv) {
  using namespace taperix::cli;
  // An argc of 0 gives an empty list instead of a range that starts past its end. The views point
  // into argv, which lasts as long as the program.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int exit_status = kExitFailure;
  try {
    exit_status = Run(args);
  } catch (const UsageError& error) {
    PrintError(error.what());
    PrintError("try 'taperix-cli --help' for more information");
    return kExitFailure;
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, the base of bad_alloc, which
    // would otherwise take it.
    PrintError("out of memory");
    return kExitFailure;
  } catch (const std::exception& error) {
    PrintError(std::string("internal error: ") + error.what());
    return kExitFailure;
  }
  // Output that fails at the end overrides the command's own status, so a script does not take cut
  // output for success.
  if (!FinishOutput()) return kExitFailure;
  return exit_status;
}
