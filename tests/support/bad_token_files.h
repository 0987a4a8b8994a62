// Token table files broken in the ways real ones are (edited by hand, saved by the wrong editor,
// cut off, or not token files at all), with what loading each must give. Shared by the core
// table test and the command-line table test.
#ifndef TAPERIX_TESTS_SUPPORT_BAD_TOKEN_FILES_H_
#define TAPERIX_TESTS_SUPPORT_BAD_TOKEN_FILES_H_

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace taperix::testing {

struct BadTokenFile {
  std::string name;
  std::string content;
  // The loader's message (UTF-8) when the load must stop; std::nullopt when it must succeed.
  std::optional<std::string> error;
  // The texts the table must hold afterwards, by code; every other code stays empty.
  std::map<int, std::string> loaded;
};

inline void PrintTo(const BadTokenFile& file, std::ostream* os) { *os << file.name; }

std::vector<BadTokenFile> BadTokenFiles();

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_BAD_TOKEN_FILES_H_
