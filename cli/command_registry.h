// The tool's commands, in one list: what main() dispatches on and what the tool's help lists.
// A new command is one entry here and its own Run function.
#ifndef TAPERIX_CLI_COMMAND_REGISTRY_H_
#define TAPERIX_CLI_COMMAND_REGISTRY_H_

#include <span>
#include <string>
#include <string_view>

namespace taperix::cli {

// Runs a command on the arguments after its name and returns the exit status. Throws
// UsageError for a command line it cannot run.
using RunCommand = int (*)(std::span<const std::string_view> args);

struct Command {
  std::string_view name;
  std::string_view alias;     // another spelling it answers to; empty: none
  std::string_view operands;  // as the tool's help shows them: "FILE...", "TEXT OUT.wav"
  std::string_view summary;   // one line for the tool's help
  RunCommand run;
};

// Every command, in the order the tool's help lists them.
std::span<const Command> Commands();

// The command called name or its alias; nullptr for none.
const Command* FindCommand(std::string_view name);

// The tool's help: usage, what it does, the commands with their summaries, its own options.
std::string ToolHelp();

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_COMMAND_REGISTRY_H_
