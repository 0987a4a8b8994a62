// A take written to disk as it is recorded: a 16-bit PCM mono WAVE file whose samples are appended
// as they arrive, so that an hour of recording takes no more memory than a second. The header's
// sizes follow every append, so that the file is a whole recording of what came so far even if
// the program ends before the take does.
#ifndef TAPERIX_UI_TAKE_FILE_H_
#define TAPERIX_UI_TAKE_FILE_H_

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

namespace taperix::ui {

class TakeFile {
 public:
  // Creates (or empties) file_name. Throws std::runtime_error naming it when it cannot.
  TakeFile(const std::filesystem::path& file_name, std::uint32_t sample_rate);
  ~TakeFile();
  TakeFile(const TakeFile&) = delete;
  TakeFile& operator=(const TakeFile&) = delete;

  // Samples in -1..1 (beyond: clipped). Throws std::runtime_error when the disk refuses them.
  void Append(std::span<const float> samples);
  // Writes the header's sizes and closes the file; harmless when closed. Throws like Append.
  void Close();

  std::uint64_t frames() const { return frames_; }

 private:
  void WriteHeader();

  std::filesystem::path file_name_;
  std::uint32_t sample_rate_;
  std::ofstream out_;
  std::uint64_t frames_ = 0;
  std::vector<char> buffer_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_TAKE_FILE_H_
