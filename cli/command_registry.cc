/*
 * Keeps one constant table of commands and answers from it both the lookup by name and the text of
 * the tool's help. A lookup gives a pointer into the table, through which the caller reaches the
 * command's function. The table is never changed or freed while the tool runs, so such pointers
 * and the span of all entries stay valid.
 */
#include "cli/command_registry.h"

#include <array>
#include <vector>

#include "cli/analyse_command.h"
#include "cli/encode_command.h"
#include "cli/help_text.h"
#include "cli/info_command.h"
#include "cli/merge_command.h"
#include "cli/scan_command.h"
#include "cli/synth_command.h"

namespace taperix::cli {
namespace {

// The array's length is deduced from the entries, which works because each one spells out its
// type.
constexpr std::array kCommands = {
    Command{"analyse", "analyze", "FILE...",
            "decode recordings: code listing and program text, or JSON", RunAnalyse},
    Command{"scan", "", "FILE...", "find every program on recordings of any format (real tapes)",
            RunScan},
    Command{"merge", "", "TAKE...", "merge takes of one program, each damaged elsewhere, into one",
            RunMerge},
    Command{"encode", "", "TEXT OUT.wav",
            "turn program text into a recording the calculator can load", RunEncode},
    Command{"info", "", "FILE...", "show the header fields of recordings", RunInfo},
    Command{"synth", "", "IN OUT.wav", "turn bytes into a recording", RunSynth},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    // Without the test for an empty alias, an empty name would match scan, the first entry that
    // has none.
    if (name == command.name || (!command.alias.empty() && name == command.alias)) {
      return &command;
    }
  }
  return nullptr;
}

std::string ToolHelp() {
  std::vector<HelpEntry> commands;
  for (const Command& command : kCommands) {
    // The operands join the name in the left column, as in "encode TEXT OUT.wav".
    commands.push_back({std::string(command.name) + " " + std::string(command.operands),
                        std::string(command.summary)});
  }
  const std::vector<HelpEntry> options = {{"--help", "show this help and exit"},
                                          {"--version", "show the version and exit"}};
  return "Usage: taperix-cli COMMAND [OPTIONS] [ARGS]\n"
         "\n"
         "Decode cassette-interface recordings of Casio pocket computers into bytes and program\n"
         "text, and program text back into recordings, without the window.\n"
         "\n"
         "Commands:\n" +
         FormatHelpEntries(commands) +
         "\n"
         "Options:\n" +
         FormatHelpEntries(options) +
         "\n"
         "Run 'taperix-cli COMMAND --help' for the options of a command.\n";
}

}  // namespace taperix::cli
