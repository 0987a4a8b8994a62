// Where the token tables are read from when the user names no folder, for the window and the
// command-line tool alike.
#ifndef TAPERIX_TOKENS_TABLE_LOCATION_H_
#define TAPERIX_TOKENS_TABLE_LOCATION_H_

#include <filesystem>
#include <optional>

namespace taperix::tokens {

// The tables' folder below an install prefix, as `cmake --install` lays it out.
inline constexpr const char* kInstalledTableFolder = "share/taperix/Daten";

// The folder of installed tables that belongs to the program at executable:
// <executable's folder>/../share/taperix/Daten, when that folder exists.
std::optional<std::filesystem::path> InstalledTablesBeside(const std::filesystem::path& executable);

// The running program's own file, read from /proc/self/exe; std::nullopt where that is not
// available.
std::optional<std::filesystem::path> RunningExecutable();

// Daten below current_folder when it is a folder; else the installed tables beside executable
// (when given and present); else fallback (the data folder compiled in), even if it is missing,
// so that the loader's message names a real place.
std::filesystem::path FindTableFolder(const std::filesystem::path& current_folder,
                                      const std::optional<std::filesystem::path>& executable,
                                      const std::filesystem::path& fallback);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TABLE_LOCATION_H_
