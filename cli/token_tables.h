// Finding and loading the two token tables for the command-line tool.
#ifndef TAPERIX_CLI_TOKEN_TABLES_H_
#define TAPERIX_CLI_TOKEN_TABLES_H_

#include <filesystem>
#include <optional>

#include "tokens/token_table.h"

namespace taperix::cli {

inline constexpr const char* kCodeTableFile = "code.csv";
inline constexpr const char* kAlphaTableFile = "Alpha.csv";

// The folder the tables are read from: the one given with --tables; else Daten below the
// current directory, as the window uses; else the tables installed beside the program
// (../share/taperix/Daten from its folder); else the data folder compiled in.
std::filesystem::path FindTableFolder(const std::optional<std::filesystem::path>& given);

// Loads code.csv into the code table and Alpha.csv into the alphabet table, then the ASCII
// spellings of Ascii.csv when the folder has that file. On a failure prints
// the loader's message on standard error and returns std::nullopt.
std::optional<TokenTables> LoadTables(const std::filesystem::path& folder);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_TOKEN_TABLES_H_
