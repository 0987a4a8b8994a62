/*
 * Creates a randomly named folder below the system's temporary folder and removes it on
 * destruction. The text overload of Write passes its bytes to the other one, which creates missing
 * parent folders and replaces an existing file.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace taperix::testing {

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("taperix-test-" + std::to_string(random()));
    // False means the name is already taken, so a folder that exists is not adopted and the next
    // random name is tried.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // With an error code, a failed removal is not thrown; an exception leaving a destructor would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(std::string_view name,
                                     std::span<const std::uint8_t> bytes) const {
  const auto file_name = path_ / name;
  std::filesystem::create_directories(file_name.parent_path());
  std::ofstream out(file_name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file_name.string());
  return file_name;
}

std::filesystem::path TempDir::Write(std::string_view name, std::string_view text) const {
  return Write(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace taperix::testing
