/*
 * Reads an input whole into memory, and writes a result to a second file that takes the final name
 * last. Both functions report trouble by throwing FileError with the file's name and a reason,
 * taken from errno after a C or stream call and from the error_code after the rename.
 */
#include "cli/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

namespace taperix::cli {
namespace {

std::string ErrnoText(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

}  // namespace

std::vector<std::uint8_t> ReadInput(std::string_view name) {
  std::FILE* stream = stdin;
  // Stays null for standard input, which is therefore left open on return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(nullptr, &std::fclose);
  if (name != "-") {
    std::error_code error;
    // Some systems let fopen open a folder and fail only at the first read. A missing file gives
    // false here and gets its reason from fopen.
    if (std::filesystem::is_directory(std::filesystem::path(name), error)) {
      throw FileError{std::string(name), "is a folder, not a file of bytes"};
    }
    errno = 0;
    opened.reset(std::fopen(std::string(name).c_str(), "rb"));
    if (!opened) throw FileError{std::string(name), "cannot be opened: " + ErrnoText(errno)};
    stream = opened.get();
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  std::size_t count = 0;
  errno = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + count);
  }
  if (std::ferror(stream)) {
    throw FileError{name == "-" ? "standard input" : std::string(name),
                    "cannot be read: " + ErrnoText(errno)};
  }
  return bytes;
}

void WriteWholeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError{file.string(), "cannot be written: " + ErrnoText(errno)};
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may go out only at close, so the check has to follow it to notice a full
    // disk.
    out.close();
    if (!out) {
      // Kept before remove, which may change errno.
      const int error = errno;
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      throw FileError{file.string(), "cannot be written: " + ErrnoText(error)};
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, file, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    throw FileError{file.string(), "cannot be written: " + error.message()};
  }
}

}  // namespace taperix::cli
