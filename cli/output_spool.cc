#include "cli/output_spool.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace taperix::cli {
namespace {

std::string Reason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

// A file in TMPDIR (else /tmp), unlinked at once, so that it goes away however the tool ends.
// std::tmpfile would not look at TMPDIR.
std::FILE* AnonymousTemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  name += "/taperix-output-XXXXXX";
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) return nullptr;
  unlink(name.c_str());
  std::FILE* file = fdopen(descriptor, "w+b");
  if (file == nullptr) {
    const int error = errno;
    close(descriptor);
    errno = error;
  }
  return file;
}

}  // namespace

OutputSpool::OutputSpool(std::size_t memory_limit) : memory_limit_(memory_limit) {}

void OutputSpool::Append(std::string_view text) {
  memory_.append(text);
  if (memory_.size() > memory_limit_) Spill();
}

void OutputSpool::Spill() {
  if (!file_) {
    errno = 0;
    file_.reset(AnonymousTemporaryFile());
    if (!file_) {
      throw SpoolError("cannot make a temporary file for the output: " + Reason(errno));
    }
  }
  errno = 0;
  if (std::fwrite(memory_.data(), 1, memory_.size(), file_.get()) != memory_.size()) {
    throw SpoolError("cannot write the output to a temporary file: " + Reason(errno));
  }
  spilled_ += memory_.size();
  // Giving the buffer back, not only emptying it, is what keeps the memory bounded.
  std::string().swap(memory_);
}

void OutputSpool::WriteTo(const std::function<void(std::string_view)>& write) const {
  if (spilled_ > 0) {
    std::FILE* file = file_.get();
    errno = 0;
    if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
      throw SpoolError("cannot read back the output kept in a temporary file: " + Reason(errno));
    }
    std::vector<char> piece(std::size_t{1} << 16);
    std::size_t left = spilled_;
    while (left > 0) {
      const std::size_t got = std::fread(piece.data(), 1, std::min(left, piece.size()), file);
      if (got == 0) {
        throw SpoolError("cannot read back the output kept in a temporary file: " + Reason(errno));
      }
      write(std::string_view(piece.data(), got));
      left -= got;
    }
    // Appending after a read needs the position at the end again.
    std::fseek(file, 0, SEEK_END);
  }
  if (!memory_.empty()) write(memory_);
}

}  // namespace taperix::cli
