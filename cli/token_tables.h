// The command-line tool's token tables: loaded through the shared loader (tokens/table_loader)
// from the folder given with --tables or the default one, with a failure told on standard error.
#ifndef TAPERIX_CLI_TOKEN_TABLES_H_
#define TAPERIX_CLI_TOKEN_TABLES_H_

#include <filesystem>
#include <optional>

#include "tokens/token_table.h"

namespace taperix::cli {

// The tables from given, else from the default folder (TableFolder). On a failure prints the
// loader's message, naming the file, on standard error and returns std::nullopt.
std::optional<tokens::TokenTables> LoadTables(const std::optional<std::filesystem::path>& given);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_TOKEN_TABLES_H_
