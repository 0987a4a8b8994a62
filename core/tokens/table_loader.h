// Loading the token tables a front end works with, the same way for the command-line tool and
// the window: code.csv into the code table, Alpha.csv into the alphabet table, then the ASCII
// spellings of Ascii.csv when the folder has that file, all from one folder. That folder is the
// one the user named, else the first of: Daten below the current directory, the tables
// installed beside the running program, the installed data folder compiled in.
#ifndef TAPERIX_TOKENS_TABLE_LOADER_H_
#define TAPERIX_TOKENS_TABLE_LOADER_H_

#include <filesystem>
#include <optional>
#include <string>

#include "tokens/token_file.h"
#include "tokens/token_table.h"

namespace taperix::tokens {

inline constexpr const char* kCodeTableFile = "code.csv";
inline constexpr const char* kAlphaTableFile = "Alpha.csv";

// The tables' folder when the user names none, looked for afresh at each call (the current
// directory may have changed): FindTableFolder with the current directory, the running program
// and the compiled-in data folder.
std::filesystem::path DefaultTableFolder();

// given when set, else DefaultTableFolder().
std::filesystem::path TableFolder(const std::optional<std::filesystem::path>& given);

// A table file that failed to load: which file, and the loader's message (what(), German, UTF-8).
class TableLoadError : public TokenFileError {
 public:
  TableLoadError(std::filesystem::path file, const std::string& message);

  const std::filesystem::path& file() const { return file_; }

  // The message with the file named in front, unless the message names it already.
  std::string MessageNamingFile() const;

 private:
  std::filesystem::path file_;
};

// Loads the tables from folder into tokens. Throws TableLoadError at the first failing line;
// what was loaded before it stays. Without Ascii.csv the tables still read their own texts.
void LoadTokenTables(const std::filesystem::path& folder, TokenTables& tokens);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TABLE_LOADER_H_
