// The frames of a file whose header has said where they lie (a WAVE data chunk, an AIFF SSND
// chunk): read from the bytes in slices as they are asked for, with the reading position, Seek,
// Rewind and the verdict on a file cut short, the same for every such reader. The reader turns
// the raw bytes into floats itself.
//
// Contract
// - Place says where the frames are: frames whole frames of frame_bytes bytes from data_offset,
//   as far as the header and the file's length tell; cut_short: the header promised more.
// - Next reads the next whole frames, at most max_frames, and returns their bytes (valid until
//   the next call). It returns none at the end; truncated() is then true when the file ended
//   before the frames placed, or the header promised more than the file holds.
#ifndef TAPERIX_AUDIO_STORED_FRAMES_H_
#define TAPERIX_AUDIO_STORED_FRAMES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "audio/byte_source.h"

namespace taperix::audio {

class StoredFrames {
 public:
  // bytes must outlive this object.
  explicit StoredFrames(ByteSource& bytes) : bytes_(bytes) {}

  void Place(std::uint64_t data_offset, std::uint64_t frames, std::size_t frame_bytes,
             bool cut_short);
  std::span<const std::uint8_t> Next(std::size_t max_frames);

  std::uint64_t position() const { return position_; }
  bool truncated() const { return truncated_; }
  // Goes to frame (at most the end).
  void Seek(std::uint64_t frame);
  void Rewind() { Seek(0); }

 private:
  ByteSource& bytes_;
  std::uint64_t data_offset_ = 0;
  std::uint64_t frames_ = 0;
  std::size_t frame_bytes_ = 1;
  bool cut_short_ = false;
  std::uint64_t position_ = 0;
  bool truncated_ = false;
  std::vector<std::uint8_t> raw_;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_STORED_FRAMES_H_
