#include "cli/token_tables.h"

#include "cli/console.h"
#include "tokens/table_loader.h"

namespace taperix::cli {

std::optional<TokenTables> LoadTables(const std::optional<std::filesystem::path>& given) {
  TokenTables tokens;  // every entry starts empty (clang 14 crashes on "{}" here)
  try {
    LoadTokenTables(TableFolder(given), tokens);
  } catch (const TableLoadError& error) {
    PrintError(error.MessageNamingFile());
    return std::nullopt;
  }
  return tokens;
}

}  // namespace taperix::cli
