#include "wave/file_util.h"

#include <system_error>

namespace taperix::wave {

bool IsExistingFile(const std::filesystem::path& file_name) {
  if (file_name.empty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(file_name, error);
}

}  // namespace taperix::wave

namespace taperix::wave::detail {

std::FILE* OpenForReading(const std::filesystem::path& file_name) {
#ifdef _WIN32
  // _wfsopen with _SH_DENYNO: other openers may go on reading and writing.
  return _wfsopen(file_name.c_str(), L"rb", 0x40);
#else
  return std::fopen(file_name.c_str(), "rb");
#endif
}

bool SeekTo(std::FILE* file, std::uint64_t position) {
  if (file == nullptr || position > kMaxPosition) return false;
  return std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
}

}  // namespace taperix::wave::detail
