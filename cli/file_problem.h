// Saying in words why a recording could not be read.
#ifndef TAPERIX_CLI_FILE_PROBLEM_H_
#define TAPERIX_CLI_FILE_PROBLEM_H_

#include <cstdint>
#include <filesystem>
#include <string>

#include "wave/wave_header.h"

namespace taperix::cli {

// The reason behind a header Status other than 0, for a message that names the file:
// "no such file", "is a folder", "cannot be opened for reading: Permission denied", ...
std::string DescribeUnreadableRecording(const std::filesystem::path& file, wave::HeaderStatus status);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_FILE_PROBLEM_H_
