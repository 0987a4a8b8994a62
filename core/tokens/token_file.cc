#include "tokens/token_file.h"

#include <array>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tokens/token_fields.h"
#include "tokens/token_lines.h"
#include "tokens/token_number.h"
#include "tokens/token_text.h"

namespace taperix::tokens {
namespace {

// Fields a line needs: the code, the line-break mark and the text.
constexpr std::size_t kRequiredFields = 3;

// The message texts are inserted as data; nothing from the file is ever used as a format.
TokenFileError CannotOpen(const std::filesystem::path& path) {
  // A file name on POSIX is bytes that need not be UTF-8; it then reads as Windows-1252 too.
  const std::u8string name = path.u8string();
  return TokenFileError("Datei " +
                        TokenTextToUtf8({reinterpret_cast<const char*>(name.data()), name.size()}) +
                        " kann nicht geöffnet werden");
}

TokenFileError NotAnInteger(std::string_view field) {
  return TokenFileError("'" + TokenTextToUtf8(field) + "' ist kein gültiger Integerwert");
}

TokenFileError NotATokenCode(std::string_view field) {
  return TokenFileError("'" + TokenTextToUtf8(field) + "' ist kein gültiger Tokencode (0 bis " +
                        std::to_string(kTokenCodes - 1) + ")");
}

TokenFileError TooFewFields() {
  return TokenFileError("Listenindex überschreitet das Maximum (" +
                        std::to_string(kRequiredFields - 1) + ")");
}

// The whole file as bytes, or std::nullopt when it cannot be opened or read. Only plain files
// count: a folder cannot be read, and a device or pipe might never end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return std::nullopt;
  std::string bytes;
  std::array<char, 65536> chunk;
  while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::string ReadTokenFileText(const std::filesystem::path& path) {
  std::optional<std::string> text = ReadWholeFile(path);
  if (!text) throw CannotOpen(path);
  return std::move(*text);
}

void LoadTokenFile(const std::filesystem::path& path, TokenTables& tokens, std::uint8_t table) {
  // A caller's mistake, not a fault of the file: it must never write past the two tables.
  if (table >= kTokenTables) throw std::invalid_argument("LoadTokenFile: no such table");
  LoadTokenText(ReadTokenFileText(path), tokens, table);
}

void LoadTokenText(std::string_view text, TokenTables& tokens, std::uint8_t table) {
  if (table >= kTokenTables) throw std::invalid_argument("LoadTokenText: no such table");
  for (const std::string_view line : SplitTokenLines(text)) {
    const std::vector<std::string> fields = SplitTokenFields(line);
    if (fields.empty() || fields[0].empty()) continue;
    const std::optional<std::int32_t> code = ParseTokenNumber(fields[0]);
    if (!code) throw NotAnInteger(fields[0]);
    if (fields.size() < kRequiredFields) throw TooFewFields();
    // A valid number that names no entry stops the load: storing it would write outside the
    // table, and skipping it silently would hide a typing error in the file.
    if (*code < 0 || *code >= kTokenCodes) throw NotATokenCode(fields[0]);
    TokenEntry& entry = tokens[static_cast<std::size_t>(*code)][table];
    entry.text = fields[2];
    // The mark is only ever set: a code once marked stays marked.
    if (fields[1] == "x") entry.new_line = true;
  }
}

}  // namespace taperix::tokens
