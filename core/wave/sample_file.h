// The one sample file: a recording opened for byte-wise reading.
#ifndef TAPERIX_WAVE_SAMPLE_FILE_H_
#define TAPERIX_WAVE_SAMPLE_FILE_H_

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "wave/sample_reader.h"

namespace taperix::wave {

// Owns the open recording (at most one at a time) and the 2048-byte read buffer. None of its
// operations throws or prints; every failure ends in a result.
//
// Reads go through a read-ahead window while the file is open, so a sample costs no system call
// of its own; the window is dropped by Close and by every Open, so nothing read is kept
// from one open to the next. The file's length is taken when it is opened; positions at or past
// it fail without asking the file again. The read buffer itself, as callers of ReadBlock see it,
// keeps what earlier reads left in it for the object's whole life.
class SampleFile final : public SampleReader {
 public:
  static constexpr std::size_t kReadBufferSize = 2048;

  SampleFile();
  ~SampleFile() override;
  SampleFile(const SampleFile&) = delete;
  SampleFile& operator=(const SampleFile&) = delete;

  // Opens an existing file (not a folder) for reading, without locking out other openers.
  // A missing name leaves an open file open; any other outcome closes the earlier file first.
  bool Open(const std::filesystem::path& file_name);

  // Reads count bytes (1..2048) at position into the start of the read buffer; on success block
  // becomes a copy of the whole buffer (2048 bytes). On any failure block keeps what it held.
  bool ReadBlock(std::uint32_t position, std::int32_t count, std::vector<std::uint8_t>& block);

  // The byte at position, or kMidLevel when it cannot be read.
  std::uint16_t ReadSample(std::uint32_t position) override;

  // Closes the file; true if one was open and closed cleanly. Closed afterwards in every case.
  bool Close();

  bool IsOpen() const { return file_ != nullptr; }
  std::uint64_t Length() const override;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const;
  };

  bool FillWindow(std::uint64_t position);
  void DropWindow();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::uint64_t length_ = 0;
  std::array<std::uint8_t, kReadBufferSize> read_buffer_{};
  std::vector<std::uint8_t> window_;
  std::uint64_t window_start_ = 0;
};

}  // namespace taperix::wave

#endif  // TAPERIX_WAVE_SAMPLE_FILE_H_
