// Small file helpers of the header and sample readers.
#ifndef TAPERIX_WAVE_FILE_UTIL_H_
#define TAPERIX_WAVE_FILE_UTIL_H_

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace taperix::wave {

// True for a name that exists and is a plain file. Folders, a missing or empty name, and
// special files (pipes, devices, whose reads could block or never end) do not count.
bool IsExistingFile(const std::filesystem::path& file_name);

}  // namespace taperix::wave

// The readers' own helpers; nothing outside wave/ uses them.
namespace taperix::wave::detail {

// Absolute offsets from 2^31 on cannot be positioned to.
inline constexpr std::uint64_t kMaxPosition = 0x7FFFFFFFu;

// Opens for binary reading without locking out other readers or writers; nullptr on failure.
std::FILE* OpenForReading(const std::filesystem::path& file_name);

// Moves to an absolute offset; false for offsets past kMaxPosition or a failed seek.
bool SeekTo(std::FILE* file, std::uint64_t position);

}  // namespace taperix::wave::detail

#endif  // TAPERIX_WAVE_FILE_UTIL_H_
