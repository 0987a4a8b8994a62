// Output that has to wait before it may be written (a file's output waits for the files before
// it, a scan's JSON for the head it learns only at the end) without holding all of it in memory:
// text is kept in memory up to a limit, and from there on in an anonymous temporary file that
// goes away with the spool. So the memory a long tape's output needs stays bounded.
#ifndef TAPERIX_CLI_OUTPUT_SPOOL_H_
#define TAPERIX_CLI_OUTPUT_SPOOL_H_

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace taperix::cli {

// The temporary file could not be made, written or read back; what() says why.
class SpoolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputSpool {
 public:
  // Enough for the output of most recordings, which so never touch the disk.
  static constexpr std::size_t kDefaultMemoryLimit = std::size_t{4} << 20;

  explicit OutputSpool(std::size_t memory_limit = kDefaultMemoryLimit);

  // Adds text after what came before. Throws SpoolError when the temporary file fails.
  void Append(std::string_view text);

  // Hands everything appended to write, in order, in pieces of any size. Throws SpoolError when
  // the temporary file cannot be read back.
  void WriteTo(const std::function<void(std::string_view)>& write) const;

  bool empty() const { return memory_.empty() && spilled_ == 0; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void Spill();

  std::size_t memory_limit_;
  std::string memory_;       // the text after what was spilled
  std::size_t spilled_ = 0;  // bytes in file_
  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_OUTPUT_SPOOL_H_
