// A recording opened through libsndfile, from a path or from bytes in memory, read in blocks of
// interleaved float frames in -1..1.
#ifndef TAPERIX_AUDIO_AUDIO_FILE_H_
#define TAPERIX_AUDIO_AUDIO_FILE_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_format.h"
#include "audio/frame_source.h"

struct sf_private_tag;

namespace taperix::audio {

class AudioFile final : public FrameSource {
 public:
  // Opens a regular file; folders, pipes and devices are refused before anything is opened.
  // Throws AudioError.
  explicit AudioFile(const std::filesystem::path& file_name);
  // Reads from bytes, which must outlive this object; name stands for the file in messages.
  // Throws AudioError.
  AudioFile(std::span<const std::uint8_t> bytes, std::string_view name);
  // A temporary buffer would be gone before the first read.
  AudioFile(std::vector<std::uint8_t>&& bytes, std::string_view name) = delete;
  ~AudioFile() override;
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;

  const AudioFormat& format() const override { return format_; }
  const std::string& name() const override { return name_; }
  std::size_t ReadFrames(std::span<float> interleaved) override;
  std::uint64_t position() const override { return position_; }
  bool truncated() const override { return truncated_; }
  void Rewind() override;

  // Where a memory recording's reader stands; defined in the implementation only.
  struct MemorySource;

 private:
  void Open(sf_private_tag* handle, int error_code);
  void CheckFormat();

  // Closes the libsndfile handle; a member of its own so that a constructor that throws after
  // opening (a format that cannot be real) still closes it.
  struct HandleCloser {
    void operator()(sf_private_tag* handle) const;
  };

  std::string name_;
  std::unique_ptr<MemorySource> memory_;
  std::unique_ptr<sf_private_tag, HandleCloser> handle_;
  AudioFormat format_;
  std::uint64_t position_ = 0;
  bool header_cut_short_ = false;
  bool truncated_ = false;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_AUDIO_FILE_H_
