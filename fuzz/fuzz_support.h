// What the fuzz targets share: a scratch file for the occasional comparison with the file
// readers, a handle-leak probe, the shipped token tables, and checks that stop the run with a
// message.
#ifndef TAPERIX_FUZZ_FUZZ_SUPPORT_H_
#define TAPERIX_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "tokens/token_table.h"

namespace taperix::fuzz {

// Reports a broken invariant and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(std::string_view what, std::string_view detail = {});

inline void Check(bool condition, std::string_view what, std::string_view detail = {}) {
  if (!condition) Fail(what, detail);
}

// A file of this process's own in the temporary folder that each input is written to, removed
// at exit. The name carries the process id, so parallel fuzzing jobs do not share it.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view name);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Replaces the file's content with bytes.
  void Write(std::span<const std::uint8_t> bytes) const;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The lowest free file descriptor. Equal before and after a call unless the call leaked one.
int LowestFreeDescriptor();

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. Written apart from the
// loader's own check on purpose: an oracle that shared its code could not catch its faults.
bool IsValidUtf8(std::string_view text);

// True for about one input in `every`: the targets read from memory, and run their costlier
// comparisons (with the readers of files, say) on this share of the inputs only. The choice
// depends only on the bytes, so that a run replays the same way; the share of a multiple of
// `every` lies inside the share of `every`.
bool OnShare(std::span<const std::uint8_t> bytes, std::uint32_t every);

// The shipped token tables (code.csv and Alpha.csv), loaded once.
const tokens::TokenTables& ShippedTables();

// The input as a byte span.
inline std::span<const std::uint8_t> Input(const std::uint8_t* data, std::size_t size) {
  return {data, size};
}

}  // namespace taperix::fuzz

#endif  // TAPERIX_FUZZ_FUZZ_SUPPORT_H_
