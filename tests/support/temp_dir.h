// A scratch folder for one test, removed with everything in it when the test ends.
#ifndef TAPERIX_TESTS_SUPPORT_TEMP_DIR_H_
#define TAPERIX_TESTS_SUPPORT_TEMP_DIR_H_

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace taperix::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Writes a file below the folder and returns its full path.
  std::filesystem::path Write(std::string_view name, std::span<const std::uint8_t> bytes) const;
  std::filesystem::path Write(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_TEMP_DIR_H_
