/*
 * Sends data and messages through C stdio, flushing standard output before a message and once more
 * to learn whether writing worked.
 */
#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace taperix::cli {
namespace {

void WriteTo(std::FILE* stream, std::string_view text) {
  // An empty view may hold a null pointer, which fwrite is not given.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

void WriteOut(std::string_view text) { WriteTo(stdout, text); }

void FlushOut() { std::fflush(stdout); }

void PrintError(std::string_view message) {
  // Data written so far comes first, so that a message stands after the output it follows.
  std::fflush(stdout);
  std::string line(kProgramName);
  line += ": ";
  line += message;
  line += '\n';
  WriteTo(stderr, line);
}

void PrintFileError(std::string_view file, std::string_view message) {
  std::string text(file);
  text += ": ";
  text += message;
  PrintError(text);
}

bool FinishOutput() {
  // Cleared so that an older error is not named as the cause; if only the stream's error flag is
  // set, "write error" stands in.
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int error = errno;
  PrintError(std::string("cannot write the output: ") +
             (error != 0 ? std::strerror(error) : "write error"));
  return false;
}

}  // namespace taperix::cli
