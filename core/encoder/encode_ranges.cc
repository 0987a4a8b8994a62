#include "encoder/encode_ranges.h"

#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

namespace taperix::encoder {
namespace {

// Six significant digits, as a stream writes a double: "0.1", "600", "192000".
std::string FormatNumber(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// Whether text is a plain decimal number: "-"? digits with at most one point and at least one
// digit, then an exponent "e" or "E" with "+" or "-" and digits, or none. Nothing else: no
// blanks, no "+" in front, no hexadecimal, no "inf" or "nan".
bool IsDecimalNumber(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at - from;
  };
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t count = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    count += digits();
  }
  if (count == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

}  // namespace

std::optional<double> ReadNumberIn(std::string_view text, NumberRange range) {
  if (!IsDecimalNumber(text)) return std::nullopt;
  // Read in the classic locale, whatever the program's: the point is always the decimal point.
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail() || !std::isfinite(value) || value < range.min || value > range.max) {
    return std::nullopt;
  }
  return value;
}

std::string NumberExpected(std::string_view text, NumberRange range) {
  return "expects a number from " + FormatNumber(range.min) + " to " + FormatNumber(range.max) +
         ", not '" + std::string(text) + "'";
}

}  // namespace taperix::encoder
