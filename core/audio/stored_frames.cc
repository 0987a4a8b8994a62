/*
 * Hands out a placed range of frames slice by slice, through one buffer that each read reuses.
 * Place must come first, since it sets the range and rewinds; position_ then advances by the whole
 * frames actually read.
 */
#include "audio/stored_frames.h"

#include <algorithm>

namespace taperix::audio {

void StoredFrames::Place(std::uint64_t data_offset, std::uint64_t frames, std::size_t frame_bytes,
                         bool cut_short) {
  data_offset_ = data_offset;
  frames_ = frames;
  frame_bytes_ = frame_bytes;
  cut_short_ = cut_short;
  Rewind();
}

std::span<const std::uint8_t> StoredFrames::Next(std::size_t max_frames) {
  // The inner min keeps the unsigned subtraction from wrapping.
  const std::uint64_t left = frames_ - std::min(frames_, position_);
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(max_frames, left));
  std::size_t frames = 0;
  if (wanted > 0) {
    raw_.resize(wanted * frame_bytes_);
    // The division drops a partial frame at the end of a short read.
    frames = bytes_.ReadAt(data_offset_ + position_ * frame_bytes_, raw_) / frame_bytes_;
  }
  position_ += frames;
  if (frames == 0) truncated_ = cut_short_ || position_ < frames_;
  return std::span<const std::uint8_t>(raw_).first(frames * frame_bytes_);
}

void StoredFrames::Seek(std::uint64_t frame) {
  position_ = std::min(frame, frames_);
  truncated_ = false;
}

}  // namespace taperix::audio
