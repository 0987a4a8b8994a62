/*
 * Opens standard input or a named file as a raw descriptor, hands its bytes on as each read
 * delivers them, and turns system errors into AudioError.
 */
#include "cli/byte_stream_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "audio/audio_error.h"

namespace taperix::cli {

using audio::AudioError;

ByteStreamFile::ByteStreamFile(std::string_view name)
    : name_(name == "-" ? std::string(kStandardInputName) : std::string(name)) {
  if (name == "-") return;
  const std::filesystem::path path(name);
  std::error_code error;
  // On Linux a folder opens for reading and only the read fails, so it is refused here; when the
  // check itself fails, open below finds the reason.
  if (std::filesystem::is_directory(path, error)) {
    throw AudioError(AudioError::Reason::kNotRegularFile, name_, "is a folder, not a recording");
  }
  descriptor_ = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) {
    // Copied first, as building the strings below may change errno.
    const int reason = errno;
    throw AudioError(
        reason == ENOENT ? AudioError::Reason::kMissing : AudioError::Reason::kReadFailed, name_,
        reason == ENOENT ? "the file does not exist"
                         : "cannot be opened: " + std::string(std::strerror(reason)));
  }
  owned_ = true;
}

ByteStreamFile::~ByteStreamFile() {
  // Descriptor 0, used for standard input, is not owned and stays open.
  if (owned_) ::close(descriptor_);
}

std::size_t ByteStreamFile::Read(std::span<std::uint8_t> out) {
  if (out.empty()) return 0;
  for (;;) {
    const ssize_t got = ::read(descriptor_, out.data(), out.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    throw AudioError(AudioError::Reason::kReadFailed, name_,
                     "cannot be read: " + std::string(std::strerror(errno)));
  }
}

}  // namespace taperix::cli
