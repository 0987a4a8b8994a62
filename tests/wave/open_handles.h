// Counts this process's open file descriptors, to show that no call leaves a handle behind.
#ifndef TAPERIX_TESTS_WAVE_OPEN_HANDLES_H_
#define TAPERIX_TESTS_WAVE_OPEN_HANDLES_H_

#include <filesystem>
#include <optional>

namespace taperix::testing {

inline std::optional<int> CountOpenHandles() {
  std::error_code error;
  std::filesystem::directory_iterator it("/proc/self/fd", error);
  if (error) return std::nullopt;
  int count = 0;
  for (; it != std::filesystem::directory_iterator(); ++it) ++count;
  return count;
}

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_WAVE_OPEN_HANDLES_H_
