/*
 * Splits a command line into options and operands and turns option values into checked numbers.
 * The scanner keeps one position and one current option, so a caller must call Value or
 * ExpectNoValue before the next NextOption. Names, values and operands are views into the caller's
 * arguments, which must outlive them.
 */
#include "cli/arguments.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

namespace taperix::cli {
namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A stream prints 0.5 as 0.5, where std::to_string would give 0.500000.
std::string FormatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

std::optional<std::string_view> ArgumentScanner::NextOption() {
  while (next_ < args_.size()) {
    const std::string_view arg = args_[next_++];
    if (!options_ended_ && arg == "--") {
      options_ended_ = true;
      continue;
    }
    // An argument such as "-5" counts as an option unless it follows "--".
    if (options_ended_ || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    // "--trigger=40" splits at index 9 into "--trigger" and "40". "--trigger=" gives an empty
    // value, which still counts as given.
    const auto equals = arg.find('=');
    name_ = arg.substr(0, equals);
    inline_value_.reset();
    if (equals != std::string_view::npos) inline_value_ = arg.substr(equals + 1);
    return name_;
  }
  return std::nullopt;
}

std::string_view ArgumentScanner::Value() {
  if (inline_value_) return *inline_value_;
  if (next_ >= args_.size()) throw UsageError("option " + std::string(name_) + " needs a value");
  // Takes the next argument even if it starts with "-", and moves past it, so a second call would
  // swallow another one.
  return args_[next_++];
}

void ArgumentScanner::ExpectNoValue() const {
  if (inline_value_) throw UsageError("option " + std::string(name_) + " takes no value");
}

std::int64_t ParseInteger(std::string_view option, std::string_view text, std::int64_t min,
                          std::int64_t max) {
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "30x" is caught by stop != end.
  if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
    throw UsageError(std::string(option) + " expects a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ", not " + Quoted(text));
  }
  return value;
}

double ParseNumber(std::string_view option, std::string_view text, double min, double max) {
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars also accepts "nan", which would slip through both range comparisons because they
  // are false for it.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < min ||
      value > max) {
    throw UsageError(std::string(option) + " expects a number from " + FormatNumber(min) + " to " +
                     FormatNumber(max) + ", not " + Quoted(text));
  }
  return value;
}

}  // namespace taperix::cli
