/*
 * Parses, prints and interprets the eight bytes ahead of a program, with steps -7 to 0 at indices
 * 0 to 7. ParseLeadingBytes and LeadingBytesOf fill the fixed array from text or from decoded
 * steps, and FormatLeadingBytes prints it in a form the parser reads back. DescribeLeadingBytes
 * turns the array into report lines and leaves the name or number to ReadFileLabel. The dependence
 * is mutual: the file name code uses the formatter and the escape-code test from here.
 */
#include "tokens/leading_bytes.h"

#include <algorithm>
#include <cstdio>

#include "tokens/file_name.h"

namespace taperix::tokens {
namespace {

constexpr std::uint8_t kLastProgramAreaCode = 0x09;

std::string Hex(std::uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(byte));
  return text;
}

// Both ends are included, and both must be valid indices, as nothing is checked here.
std::string HexRange(const LeadingBytes& bytes, int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    if (i > first) text += ' ';
    text += Hex(bytes[static_cast<std::size_t>(i)]);
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Doubles as the validity test: ParseLeadingBytes accepts a word only if none of its digits
  // gives -1.
  return -1;
}

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ';';
}

// The hexadecimal digits of one written byte, its prefix ($ or 0x) removed.
std::string_view WithoutPrefix(std::string_view word) {
  // One prefix per word, not per byte: "0x04E0" is two bytes, while "$04$E0" is refused at the
  // second dollar sign.
  if (word.starts_with('$')) return word.substr(1);
  if (word.starts_with("0x") || word.starts_with("0X")) return word.substr(2);
  return word;
}

}  // namespace

// Step 0 is 01 because a 00 there stops the program text from being built.
LeadingBytes DefaultLeadingBytes() { return {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}; }

// Separators and spellings may be mixed: "04E0, $12 1 0x01 779933" gives 04 E0 12 01 01 77 99 33.
LeadingBytes ParseLeadingBytes(std::string_view hex) {
  std::vector<std::uint8_t> values;
  std::size_t pos = 0;
  while (pos < hex.size()) {
    if (IsSeparator(hex[pos])) {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < hex.size() && !IsSeparator(hex[end])) ++end;
    const std::string_view word = hex.substr(pos, end - pos);
    const std::string_view digits = WithoutPrefix(word);
    // The test for empty is needed because all_of is true for no digits, and a bare "$" would
    // otherwise count as a byte of 0.
    const bool all_hex = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                        [](char c) { return HexDigit(c) >= 0; });
    // One or two digits are a byte; an even run without separators is bytes written together.
    if (!all_hex || (digits.size() > 2 && digits.size() % 2 != 0)) {
      throw LeadingBytesError("'" + std::string(word) + "' is not a hexadecimal byte");
    }
    if (digits.size() <= 2) {
      int value = 0;
      for (char c : digits) value = value * 16 + HexDigit(c);
      values.push_back(static_cast<std::uint8_t>(value));
    } else {
      // The length is even here, so digits[i + 1] exists.
      for (std::size_t i = 0; i < digits.size(); i += 2) {
        values.push_back(
            static_cast<std::uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
      }
    }
    pos = end;
  }
  // Counted only after the whole text is read, so a malformed word is reported before a wrong
  // count. The copy below relies on the exact count.
  if (values.size() != kLeadingByteCount) {
    throw LeadingBytesError("expected " + std::to_string(kLeadingByteCount) +
                            " leading bytes in hexadecimal, got " + std::to_string(values.size()));
  }
  LeadingBytes bytes{};
  std::copy(values.begin(), values.end(), bytes.begin());
  return bytes;
}

std::string FormatLeadingBytes(const LeadingBytes& bytes) {
  return HexRange(bytes, 0, kLeadingByteCount - 1);
}

// The span must begin at step -7. With fewer than eight steps the rest stays 00, step 0 included;
// further steps are ignored.
LeadingBytes LeadingBytesOf(std::span<const format::DecodedByte> steps) {
  LeadingBytes bytes{};
  for (std::size_t i = 0; i < bytes.size() && i < steps.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(steps[i].code);
  }
  return bytes;
}

bool LeadingBytesSwitchToAlpha(const LeadingBytes& bytes) {
  // Each escape code switches to the other table, so two cancel out and only an odd count leaves
  // the alpha table in force.
  return std::count(bytes.begin(), bytes.end(), format::kAlphaSwitchCode) % 2 != 0;
}

// Gives four to six lines: the bytes, the file type, the label and the program area appear in
// every report, the notes on step 0 and on the alpha table only when they apply.
std::vector<std::string> DescribeLeadingBytes(const LeadingBytes& bytes,
                                              std::optional<format::DecodedByte> first_step,
                                              const TokenTables& tokens) {
  std::vector<std::string> lines;
  lines.push_back("leading bytes (steps -7 to 0): " + FormatLeadingBytes(bytes));
  // The one pair documented is that of the example header, which Taperix also writes; what type
  // it or any other pair denotes is not documented, so no other is named.
  if (bytes[0] == kFileTypeMinus7 && bytes[1] == kFileTypeMinus6) {
    lines.push_back("steps -7, -6: file type " + HexRange(bytes, 0, 1) +
                    ", that of the documented example header");
  } else {
    lines.push_back("steps -7, -6: unknown file type " + HexRange(bytes, 0, 1));
  }
  const FileLabel label = ReadFileLabel(bytes, tokens);
  // The number is tested along with the layout, since a matching layout may hold nibbles above 9.
  // Bytes 3A 12 followed by FF give file number 123.
  if (label.fx502p_layout && label.number) {
    lines.push_back("steps -5, -4: FX-502P file number " + std::to_string(*label.number) + " (" +
                    HexRange(bytes, 2, 3) + "), steps -3 to 0: FF");
  } else if (label.fx502p_layout) {
    lines.push_back("steps -5, -4: " + HexRange(bytes, 2, 3) +
                    ", the FX-502P layout but no decimal digits: file number unknown; steps -3 to "
                    "0: FF");
  } else {
    lines.push_back("steps -5 to 0: " + HexRange(bytes, 2, 7) +
                    ", not the FX-502P layout; FX-602P/603P file name \"" +
                    label.name.value_or("") + "\"");
  }
  if (bytes[kLeadingByteCount - 1] == 0) {
    lines.push_back("step 0 is 00: no program text is built for this recording");
  }
  if (LeadingBytesSwitchToAlpha(bytes)) {
    lines.push_back(
        "the leading bytes hold an odd number of escape codes 2B: the steps from 1 on are read "
        "through the alpha table");
  }
  if (!first_step) {
    // Codes 00 to 09 mark the areas P0 to P9 only in the code table. A step 1 of 03 read through
    // the alpha table is therefore reported as unknown, as can happen after an odd number of
    // escape codes.
    lines.push_back("step 1: not decoded, program area unknown");
  } else if (first_step->table == kCodeTable && first_step->code <= kLastProgramAreaCode) {
    lines.push_back("program area P" + std::to_string(first_step->code) + " (step 1)");
  } else {
    lines.push_back("step 1 (" + Hex(static_cast<std::uint8_t>(first_step->code)) +
                    ") is no program area mark: unknown program area");
  }
  return lines;
}

}  // namespace taperix::tokens
