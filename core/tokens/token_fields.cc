/*
 * Cuts a table line into fields in one pass. Each turn of the loop in SplitTokenFields takes one
 * field, quoted or bare, then the blanks and at most one comma after it.
 */
#include "tokens/token_fields.h"

#include <cstddef>
#include <utility>

namespace taperix::tokens {
namespace {

std::size_t SkipBlanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && IsFieldBlank(line[pos])) ++pos;
  return pos;
}

// Reads the quoted field whose opening quote is at pos; returns the position after its end.
std::size_t ReadQuoted(std::string_view line, std::size_t pos, std::string& field) {
  ++pos;
  while (pos < line.size()) {
    if (line[pos] == '"') {
      if (pos + 1 < line.size() && line[pos + 1] == '"') {
        field += '"';
        pos += 2;
        continue;
      }
      return pos + 1;
    }
    field += line[pos++];
  }
  // No closing quote: pos is now the line's size, which also ends the caller's loop.
  return pos;
}

}  // namespace

std::vector<std::string> SplitTokenFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t pos = SkipBlanks(line, 0);
  while (pos < line.size()) {
    std::string field;
    if (line[pos] == '"') {
      pos = ReadQuoted(line, pos, field);
    } else {
      const std::size_t start = pos;
      while (pos < line.size() && !IsFieldBlank(line[pos]) && line[pos] != ',') ++pos;
      field.assign(line.substr(start, pos - start));
    }
    fields.push_back(std::move(field));
    pos = SkipBlanks(line, pos);
    // Only one comma is taken, so a second one starts an empty bare field: a,,b gives "a", "" and
    // "b".
    if (pos < line.size() && line[pos] == ',') {
      // The loop ends after this comma, so the empty field behind it has to be added here.
      if (pos + 1 == line.size()) fields.emplace_back();
      pos = SkipBlanks(line, pos + 1);
    }
  }
  return fields;
}

}  // namespace taperix::tokens
