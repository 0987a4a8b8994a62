/*
 * Picks the table folder and fills the token tables from it. A folder the user names is taken
 * unchecked; otherwise the search in table_location runs. LoadTokenTables then reads the code,
 * alphabet and ASCII files in that order, and a TokenFileError from one of them leaves as a
 * TableLoadError carrying that file's path.
 */
#include "tokens/table_loader.h"

#include <system_error>
#include <utility>

#include "tokens/ascii_spellings.h"
#include "tokens/table_location.h"

namespace taperix::tokens {

std::filesystem::path DefaultTableFolder() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return FindTableFolder(error ? std::filesystem::path(".") : current, RunningExecutable(),
                         std::filesystem::path(TAPERIX_DATA_DIR) / "Daten");
}

std::filesystem::path TableFolder(const std::optional<std::filesystem::path>& given) {
  return given ? *given : DefaultTableFolder();
}

TableLoadError::TableLoadError(std::filesystem::path file, const std::string& message)
    : TokenFileError(message), file_(std::move(file)) {}

std::string TableLoadError::MessageNamingFile() const {
  const std::string message = what();
  const std::string name = file_.string();
  if (message.find(name) != std::string::npos) return message;
  return name + ": " + message;
}

void LoadTokenTables(const std::filesystem::path& folder, TokenTables& tokens) {
  // Declared outside the try block and set before each load, so that the handler can name the file
  // being read.
  std::filesystem::path file;
  try {
    file = folder / kCodeTableFile;
    LoadTokenFile(file, tokens, kCodeTable);
    file = folder / kAlphaTableFile;
    LoadTokenFile(file, tokens, kAlphaTable);
    file = folder / kAsciiTableFile;
    std::error_code error;
    // With an error code, exists() does not throw but returns false, so a failed check counts as a
    // missing file.
    if (std::filesystem::exists(file, error)) LoadAsciiFile(file, tokens);
  } catch (const TokenFileError& error) {
    throw TableLoadError(file, error.what());
  }
}

}  // namespace taperix::tokens
