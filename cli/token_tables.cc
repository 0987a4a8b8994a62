#include "cli/token_tables.h"

#include "cli/console.h"
#include "tokens/table_loader.h"

namespace taperix::cli {

std::optional<tokens::TokenTables> LoadTables(const std::optional<std::filesystem::path>& given) {
  tokens::TokenTables tokens;  // every entry starts empty (clang 14 crashes on "{}" here)
  try {
    tokens::LoadTokenTables(tokens::TableFolder(given), tokens);
  } catch (const tokens::TableLoadError& error) {
    PrintError(error.MessageNamingFile());
    return std::nullopt;
  }
  return tokens;
}

}  // namespace taperix::cli
