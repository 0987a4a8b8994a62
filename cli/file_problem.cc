/*
 * Finds the reason for a failed header read by looking at the file again, since the status alone
 * does not carry it. The file's type settles the kNoFile cases; for any other status a trial open
 * tells a refused file from one whose content is at fault.
 */
#include "cli/file_problem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "wave/wave_header.h"

namespace taperix::cli {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string DescribeUnreadableRecording(const std::filesystem::path& file, wave::HeaderStatus status) {
  std::error_code error;
  // With an error_code the call does not throw, and a missing path comes back as not_found.
  const auto kind = std::filesystem::status(file, error).type();
  if (status == wave::HeaderStatus::kNoFile) {
    if (kind == std::filesystem::file_type::directory) return "is a folder, not a recording";
    if (kind == std::filesystem::file_type::not_found || file.empty()) return "no such file";
    return "is not a regular file";
  }
  errno = 0;
  const std::unique_ptr<std::FILE, FileCloser> opened(std::fopen(file.c_str(), "rb"));
  if (!opened) {
    const int reason = errno;
    return std::string("cannot be opened for reading: ") +
           (reason != 0 ? std::strerror(reason) : "unknown error");
  }
  return "the wave header could not be read in full (the file is too short or damaged)";
}

}  // namespace taperix::cli
