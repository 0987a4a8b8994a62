#include "cli/command_line.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "encoder/encode_ranges.h"

namespace taperix::cli {
namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

CommandLine::CommandLine() {
  app_.set_help_flag();
  app_.allow_extras();
  app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddFlagOption("--help", help_);
  app_.add_option("operands", operands_);
}

void CommandLine::AddFlag(const std::string& name, bool& value, std::string help) {
  AddFlagOption(name, value);
  option_help_.push_back({name, std::move(help)});
}

void CommandLine::AddFlagOption(const std::string& name, bool& value) {
  // The flag is read back by its count after parsing: CLI11 2.3 stores into a bound bool through
  // a character conversion, which leaves it holding a value that is no bool.
  app_.add_flag(name)->disable_flag_override();
  flags_.push_back({name, &value});
}

void CommandLine::AddValue(const std::string& name, std::string value_name, std::string& value,
                           std::string help) {
  app_.add_option(name, value)->allow_extra_args(false);
  option_help_.push_back({name + " " + value_name, std::move(help)});
}

std::string CommandLine::Help(const CommandHelp& help) const {
  std::string text = "Usage: ";
  for (const char c : help.usage) {
    text += c;
    if (c == '\n') text += "       ";
  }
  text += "\n\n";
  text += help.description;
  text += "\nOptions:\n";
  std::vector<HelpEntry> entries = option_help_;
  entries.push_back({"--help", "show this help and exit"});
  text += FormatHelpEntries(entries);
  if (!help.notes.empty()) {
    text += '\n';
    text += help.notes;
  }
  return text;
}

bool CommandLine::Given(const std::string& name) const { return app_.count(name) > 0; }

void CommandLine::Parse(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (arg == "--") break;
    for (const auto& [flag, value] : flags_) {
      if (arg.starts_with(flag + "=")) throw UsageError("option " + flag + " takes no value");
    }
  }
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app_.parse(reversed);
  } catch (const CLI::ArgumentMismatch& error) {
    // Flags refuse values above, so an option mismatches only when its value is missing; CLI11's
    // message starts with the option's name.
    const std::string message = error.what();
    throw UsageError("option " + message.substr(0, message.find(':')) + " needs a value");
  } catch (const CLI::ParseError& error) {
    throw UsageError(error.what());
  }
  for (const auto& [flag, value] : flags_) *value = app_.count(flag) > 0;
  // What CLI11 did not place: unknown options, and "--" with the operands after it.
  bool options_ended = false;
  for (const std::string& extra : app_.remaining()) {
    if (!options_ended && extra == "--") {
      options_ended = true;
    } else if (!options_ended && extra.size() >= 2 && extra[0] == '-') {
      throw UsageError("unknown option " + extra.substr(0, extra.find('=')));
    } else {
      operands_.push_back(extra);
    }
  }
}

std::int64_t ParseInteger(std::string_view option, std::string_view text, std::int64_t min,
                          std::int64_t max) {
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
    throw UsageError(std::string(option) + " expects a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ", not " + Quoted(text));
  }
  return value;
}

double ParseNumber(std::string_view option, std::string_view text, double min, double max) {
  // The encoder's fields on the page are read and worded by the same code.
  const encoder::NumberRange range{min, max};
  const std::optional<double> value = encoder::ReadNumberIn(text, range);
  if (!value) throw UsageError(std::string(option) + " " + encoder::NumberExpected(text, range));
  return *value;
}

}  // namespace taperix::cli
