/*
 * Appends JSON to one string as the calls come in, so nothing written is changed later. The stack
 * empty_ and the flag after_key_ are the only state besides the text: together they tell
 * BeforeValue whether the next item needs a comma. Each value and each key passes through
 * BeforeValue once.
 */
#include "cli/json_writer.h"

#include <array>

#include "tokens/utf8.h"

namespace taperix::cli {
namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

}  // namespace

// A value after a key takes no comma, and neither does one at the top level. In {"a":1,"b":2} the
// comma comes from the second key, which finds the entry already false.
void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!empty_.empty()) {
    if (!empty_.back()) out_ += ',';
    empty_.back() = false;
  }
}

void JsonWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  empty_.push_back(true);
}

void JsonWriter::EndObject() {
  out_ += '}';
  empty_.pop_back();
}

void JsonWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  empty_.push_back(true);
}

void JsonWriter::EndArray() {
  out_ += ']';
  empty_.pop_back();
}

void JsonWriter::Key(std::string_view name) {
  String(name);
  out_ += ':';
  // Set after String, whose own BeforeValue would otherwise use up the flag and leave out the
  // comma before the key.
  after_key_ = true;
}

void JsonWriter::AppendEscapedCodePoint(std::uint32_t code_point) {
  switch (code_point) {
    case '"':
      out_ += "\\\"";
      return;
    case '\\':
      out_ += "\\\\";
      return;
    case '\n':
      out_ += "\\n";
      return;
    case '\r':
      out_ += "\\r";
      return;
    case '\t':
      out_ += "\\t";
      return;
    default:
      break;
  }
  // Control characters must be escaped; DEL and the C1 controls are escaped too, so that the
  // line stays readable in a terminal.
  if (code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) {
    constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                           '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out_ += "\\u00";
    out_ += kHex[code_point >> 4];
    out_ += kHex[code_point & 0xF];
    return;
  }
  AppendUtf8(code_point, out_);
}

void JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  out_ += '"';
  while (!utf8.empty()) {
    char32_t code_point = 0;
    std::size_t length = DecodeUtf8(utf8, code_point);
    if (length == 0) {
      code_point = kReplacementCharacter;
      // Skips one byte, so that the loop moves on and decoding resumes at the next one.
      length = 1;
    }
    AppendEscapedCodePoint(code_point);
    utf8.remove_prefix(length);
  }
  out_ += '"';
}

void JsonWriter::ByteString(std::string_view bytes) {
  BeforeValue();
  out_ += '"';
  // The cast keeps a byte such as 0xE9 at that code where char is signed.
  for (char c : bytes) AppendEscapedCodePoint(static_cast<unsigned char>(c));
  out_ += '"';
}

void JsonWriter::Number(std::int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

}  // namespace taperix::cli
