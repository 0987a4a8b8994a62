// Reading a command's arguments with CLI11: the options each command declares, its operands in
// the order given, and the tool's own help texts and messages.
#ifndef TAPERIX_CLI_COMMAND_LINE_H_
#define TAPERIX_CLI_COMMAND_LINE_H_

#include <CLI/CLI.hpp>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/help_text.h"

namespace taperix::cli {

// A command line the tool cannot run. what() is the message without the program name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a command's help says besides its options.
struct CommandHelp {
  // "taperix-cli scan [OPTIONS] FILE..."; a line feed before each further form.
  std::string_view usage;
  // The paragraphs before the options and after them (may be empty), each line ending in a line
  // feed, a blank line between two paragraphs.
  std::string_view description;
  std::string_view notes;
};

// One command's arguments. Options may stand anywhere before "--"; "-" alone is an operand
// (standard input). A value is given as "--name VALUE" or "--name=VALUE"; a flag takes none.
// When an option is given twice, the last value counts. CLI11's own help is off: the command's
// help lists the options as they were declared here, each with its text, and --help last.
class CommandLine {
 public:
  CommandLine();

  void AddFlag(const std::string& name, bool& value, std::string help);
  // The option's value as written; Given(name) tells whether it was there. value_name stands for
  // the value in the help ("--jobs N").
  void AddValue(const std::string& name, std::string value_name, std::string& value,
                std::string help);
  bool Given(const std::string& name) const;

  // Reads args. Throws UsageError for an unknown option, a missing value or a value given to a
  // flag.
  void Parse(std::span<const std::string_view> args);

  bool help() const { return help_; }
  const std::vector<std::string>& operands() const { return operands_; }

  // The whole help: usage, description, the declared options, notes.
  std::string Help(const CommandHelp& help) const;

 private:
  void AddFlagOption(const std::string& name, bool& value);

  CLI::App app_;
  std::vector<std::pair<std::string, bool*>> flags_;
  std::vector<HelpEntry> option_help_;
  bool help_ = false;
  std::vector<std::string> operands_;
};

// A whole number from min to max; throws UsageError naming the option otherwise.
std::int64_t ParseInteger(std::string_view option, std::string_view text, std::int64_t min,
                          std::int64_t max);

// A finite decimal number from min to max; throws UsageError naming the option otherwise.
double ParseNumber(std::string_view option, std::string_view text, double min, double max);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_COMMAND_LINE_H_
