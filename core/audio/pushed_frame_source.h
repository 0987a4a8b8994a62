// A FrameSource fed with samples as they arrive (from a sound card, a stream), for a scan that
// runs on another thread while the recording is still being made.
//
// Contract
// - One thread pushes interleaved frames with Push and ends the stream with Close; another reads
//   them with ReadFrames. Both may run at once.
// - ReadFrames waits until at least one frame is there or the stream is closed, then returns what
//   is there (up to the room given). It returns 0 only once the stream is closed and every frame
//   pushed has been read.
// - Push after Close is ignored. A push that is not whole frames keeps the rest for the next push.
// - The format's frames count is 0 (the length is not known); the source is never truncated. It
//   cannot go back: Rewind throws AudioError, so a scan of it must not choose the channel `auto`
//   among several channels.
// - Memory holds only the frames pushed and not yet read.
// The frames are held by a PushedFrames, the single-threaded store the page's decoders push
// into; this class adds the lock, the wait and the frames a push leaves unfinished.
#ifndef TAPERIX_AUDIO_PUSHED_FRAME_SOURCE_H_
#define TAPERIX_AUDIO_PUSHED_FRAME_SOURCE_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_format.h"
#include "audio/frame_source.h"
#include "audio/pushed_frames.h"

namespace taperix::audio {

class PushedFrameSource final : public FrameSource {
 public:
  PushedFrameSource(std::uint32_t sample_rate, int channels, std::string name);

  // Called by the producer.
  void Push(std::span<const float> interleaved);
  void Close();

  // Called by the reader.
  // Fixed at construction: read without the lock.
  const AudioFormat& format() const override { return frames_.format(); }
  const std::string& name() const override { return frames_.name(); }
  std::size_t ReadFrames(std::span<float> interleaved) override;
  std::uint64_t position() const override { return position_; }
  bool truncated() const override { return false; }
  void Rewind() override;

 private:
  std::uint64_t position_ = 0;  // the reader's alone

  std::mutex mutex_;
  std::condition_variable arrived_;
  PushedFrames frames_;         // whole frames, guarded by mutex_
  std::vector<float> partial_;  // the start of a frame a push left unfinished
  bool closed_ = false;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_PUSHED_FRAME_SOURCE_H_
