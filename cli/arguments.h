// Scanning a command's arguments into options and operands, and reading option values.
#ifndef TAPERIX_CLI_ARGUMENTS_H_
#define TAPERIX_CLI_ARGUMENTS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace taperix::cli {

// A command line the tool cannot run. what() is the message without the program name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Walks the arguments of one command. Options start with "-" and may stand anywhere before "--";
// "-" alone is an operand (standard input). A value is given as "--name VALUE" or "--name=VALUE".
class ArgumentScanner {
 public:
  explicit ArgumentScanner(std::span<const std::string_view> args) : args_(args) {}

  // Moves to the next option and returns its name ("--trigger"); operands met on the way are
  // collected. std::nullopt when the arguments are used up.
  std::optional<std::string_view> NextOption();

  // The value of the current option. Throws UsageError when there is none.
  std::string_view Value();

  // Throws UsageError when the current option was given a value with "=".
  void ExpectNoValue() const;

  // The operands in the order given, once NextOption has returned std::nullopt.
  const std::vector<std::string_view>& operands() const { return operands_; }

 private:
  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
  std::string_view name_;
  std::optional<std::string_view> inline_value_;
  std::vector<std::string_view> operands_;
};

// A whole number from min to max; throws UsageError naming the option otherwise.
std::int64_t ParseInteger(std::string_view option, std::string_view text, std::int64_t min,
                          std::int64_t max);

// A finite decimal number from min to max; throws UsageError naming the option otherwise.
double ParseNumber(std::string_view option, std::string_view text, double min, double max);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_ARGUMENTS_H_
