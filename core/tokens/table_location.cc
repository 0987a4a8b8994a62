/*
 * Probes the disk for the table folder, nearest place first. The probes use error codes, so a
 * folder that cannot be examined counts as absent and the search goes on.
 */
#include "tokens/table_location.h"

#include <system_error>

namespace taperix::tokens {

std::optional<std::filesystem::path> InstalledTablesBeside(
    const std::filesystem::path& executable) {
  const std::filesystem::path folder =
      executable.parent_path() / ".." / std::filesystem::path(kInstalledTableFolder);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  // Tidies the path for display: /usr/bin/../share/taperix/Daten becomes /usr/share/taperix/Daten
  // when no links are involved. If that fails, the untidied path still names the folder just
  // found.
  const std::filesystem::path clean = std::filesystem::weakly_canonical(folder, error);
  return error ? folder : clean;
}

std::optional<std::filesystem::path> RunningExecutable() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || self.empty()) return std::nullopt;
  return self;
}

std::filesystem::path FindTableFolder(const std::filesystem::path& current_folder,
                                      const std::optional<std::filesystem::path>& executable,
                                      const std::filesystem::path& fallback) {
  std::error_code error;
  const std::filesystem::path local = current_folder / "Daten";
  if (std::filesystem::is_directory(local, error)) return local;
  if (executable) {
    if (auto installed = InstalledTablesBeside(*executable)) return *installed;
  }
  // Not probed: a missing fallback shows up only when its files are opened.
  return fallback;
}

}  // namespace taperix::tokens
