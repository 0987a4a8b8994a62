// Reading a whole input file or standard input, and writing a file that appears whole or not at
// all, for the commands that make recordings.
#ifndef TAPERIX_CLI_FILE_IO_H_
#define TAPERIX_CLI_FILE_IO_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace taperix::cli {

// A file that could not be read or written: the file's name and why.
struct FileError {
  std::string file;
  std::string message;
};

// All bytes of the file name, or of standard input for "-". Throws FileError.
std::vector<std::uint8_t> ReadInput(std::string_view name);

// Writes the file next to its final name first and renames it into place, so that a failed
// write never leaves a damaged file under the name asked for. Throws FileError.
void WriteWholeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_FILE_IO_H_
