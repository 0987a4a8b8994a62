// Loading a token table file.
#ifndef TAPERIX_TOKENS_TOKEN_FILE_H_
#define TAPERIX_TOKENS_TOKEN_FILE_H_

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tokens/token_table.h"

namespace taperix::tokens {

// A failed load. what() is the user-facing German message in UTF-8.
class TokenFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills the given table (kCodeTable or kAlphaTable) of tokens from the file, line by line. Throws
// TokenFileError at the first failing line; the entries stored from earlier lines stay.
void LoadTokenFile(const std::filesystem::path& path, TokenTables& tokens, std::uint8_t table);

// The bytes of a whole table file. Throws TokenFileError ("Datei ... kann nicht geöffnet werden")
// when it is no plain file or cannot be read.
std::string ReadTokenFileText(const std::filesystem::path& path);

// The same from the text of a whole token table file (bytes as they stand in the file).
void LoadTokenText(std::string_view text, TokenTables& tokens, std::uint8_t table);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TOKEN_FILE_H_
