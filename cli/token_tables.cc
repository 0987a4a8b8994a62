#include "cli/token_tables.h"

#include <string>
#include <system_error>

#include "cli/console.h"
#include "tokens/ascii_spellings.h"
#include "tokens/table_location.h"
#include "tokens/token_file.h"

namespace taperix::cli {

std::filesystem::path FindTableFolder(const std::optional<std::filesystem::path>& given) {
  if (given) return *given;
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return taperix::FindTableFolder(error ? std::filesystem::path(".") : current, RunningExecutable(),
                                  std::filesystem::path(TAPERIX_DATA_DIR) / "Daten");
}

std::optional<TokenTables> LoadTables(const std::filesystem::path& folder) {
  TokenTables tokens;  // every entry starts empty (clang 14 crashes on "{}" here)
  std::filesystem::path file;
  try {
    file = folder / kCodeTableFile;
    LoadTokenFile(file, tokens, kCodeTable);
    file = folder / kAlphaTableFile;
    LoadTokenFile(file, tokens, kAlphaTable);
    file = folder / kAsciiTableFile;
    LoadAsciiFileIfPresent(file, tokens);
  } catch (const TokenFileError& error) {
    // The message is the loader's own; the file is named in front unless the message does.
    const std::string message = error.what();
    if (message.find(file.string()) != std::string::npos) {
      PrintError(message);
    } else {
      PrintFileError(file.string(), message);
    }
    return std::nullopt;
  }
  return tokens;
}

}  // namespace taperix::cli
