// taperix-cli: decoding Casio cassette recordings without the window.
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/analyse_command.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/encode_command.h"
#include "cli/exit_status.h"
#include "cli/info_command.h"
#include "cli/merge_command.h"
#include "cli/scan_command.h"
#include "cli/synth_command.h"

namespace taperix::cli {
namespace {

constexpr std::string_view kToolHelp =
    "Usage: taperix-cli COMMAND [OPTIONS] [ARGS]\n"
    "\n"
    "Decode cassette-interface recordings of Casio pocket computers into bytes and program\n"
    "text, and program text back into recordings, without the window.\n"
    "\n"
    "Commands:\n"
    "  analyse FILE...       decode recordings: code listing and program text, or JSON\n"
    "  scan FILE...          find every program on recordings of any format (real tapes)\n"
    "  merge TAKE...         merge takes of one program, each damaged elsewhere, into one\n"
    "  encode TEXT OUT.wav   turn program text into a recording the calculator can load\n"
    "  info FILE...          show the header fields of recordings\n"
    "  synth IN OUT.wav      turn bytes into a recording\n"
    "\n"
    "Options:\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "Run 'taperix-cli COMMAND --help' for the options of a command.\n";

int Run(std::span<const std::string_view> args) {
  if (args.empty()) throw UsageError("no command given");
  const std::string_view command = args.front();
  const auto rest = args.subspan(1);
  if (command == "--help" || command == "-h") {
    WriteOut(kToolHelp);
    return kExitOk;
  }
  if (command == "--version") {
    WriteOut(std::string(kProgramName) + " " + TAPERIX_VERSION + "\n");
    return kExitOk;
  }
  if (command == "analyse" || command == "analyze") return RunAnalyse(rest);
  if (command == "info") return RunInfo(rest);
  if (command == "synth") return RunSynth(rest);
  if (command == "scan") return RunScan(rest);
  if (command == "merge") return RunMerge(rest);
  if (command == "encode") return RunEncode(rest);
  if (command.starts_with("-")) throw UsageError("unknown option " + std::string(command));
  throw UsageError("unknown command '" + std::string(command) + "'");
}

}  // namespace
}  // namespace taperix::cli

int main(int argc, char** argv) {
  using namespace taperix::cli;
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  int exit_status = kExitFailure;
  try {
    exit_status = Run(args);
  } catch (const UsageError& error) {
    PrintError(error.what());
    PrintError("try 'taperix-cli --help' for more information");
    return kExitFailure;
  } catch (const std::bad_alloc&) {
    PrintError("out of memory");
    return kExitFailure;
  } catch (const std::exception& error) {
    PrintError(std::string("internal error: ") + error.what());
    return kExitFailure;
  }
  if (!FinishOutput()) return kExitFailure;
  return exit_status;
}
