// A recording whose frames are handed in from outside as they are decoded, a piece at a time:
// the web page decodes compressed recordings with its own decoders and pushes what each piece
// gives, so that the recording is never held whole.
//
// Contract
// - Push appends interleaved frames (format().channels samples a frame); End says no more come,
//   and whether the recording broke off before its end.
// - ReadFrames gives the frames pushed and not yet read, and returns 0 only once End was called
//   and all were read. The caller pushes before reading: frames not yet pushed are not waited for.
// - The frames from the start are kept until the first kRewindFrames have been read past (the
//   channel choice listens to the start and rewinds); after that, frames read are let go, so
//   that memory is what has been pushed ahead of the reading. Rewind throws AudioError
//   (kReadFailed) once the start has been let go.
#ifndef TAPERIX_AUDIO_PUSHED_FRAMES_H_
#define TAPERIX_AUDIO_PUSHED_FRAMES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_format.h"
#include "audio/frame_source.h"

namespace taperix::audio {

class PushedFrames final : public FrameSource {
 public:
  // format: rate, channels, container and sample format as the header told; frames the count
  // the header announced, or 0. rewind_frames: how many frames from the start stay held.
  // Throws AudioError (kImpossibleFormat) for a rate or channel count a recording cannot have.
  PushedFrames(AudioFormat format, std::string_view name, std::uint64_t rewind_frames);

  void Push(std::span<const float> interleaved);
  void End(bool truncated);
  // Frames pushed and not yet read.
  std::size_t buffered_frames() const;
  bool ended() const { return ended_; }

  const AudioFormat& format() const override { return format_; }
  const std::string& name() const override { return name_; }
  std::size_t ReadFrames(std::span<float> interleaved) override;
  std::uint64_t position() const override { return position_; }
  bool truncated() const override { return truncated_; }
  void Rewind() override;

 private:
  AudioFormat format_;
  std::string name_;
  std::uint64_t rewind_frames_;
  // samples_[read_at_ ..] are the frames not yet read; samples_[0] is frame first_held_.
  std::vector<float> samples_;
  std::size_t read_at_ = 0;
  std::uint64_t first_held_ = 0;
  std::uint64_t position_ = 0;
  bool ended_ = false;
  bool truncated_ = false;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_PUSHED_FRAMES_H_
