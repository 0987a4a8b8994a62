// The chosen channel of a recording as a stream of mono blocks.
#ifndef TAPERIX_AUDIO_MONO_READER_H_
#define TAPERIX_AUDIO_MONO_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "audio/channel_selector.h"
#include "audio/frame_source.h"

namespace taperix::audio {

// At most this many samples (all channels) are held at once, so that memory is the same for a
// minute and for a day, and for 1 and for 64 channels.
inline constexpr std::size_t kMaxBlockSamples = 256 * 1024;
inline constexpr std::size_t kMaxBlockFrames = 64 * 1024;
// A recording that does not say how long it is starts with blocks this long, which double while
// the recording fills them: a short or empty one then costs little memory, a long one soon reads
// in whole blocks.
inline constexpr std::size_t kFirstBlockFrames = 4096;

struct MonoBlock {
  std::uint64_t first_frame = 0;   // the frame number of samples[0] in the file
  std::span<const float> samples;  // valid until the next call of Next; empty at the end
};

class MonoReader {
 public:
  // Reads file from where it stands; file must outlive the reader.
  MonoReader(FrameSource& file, const ChosenChannel& channel);

  // The next block, or an empty one at the end of the recording.
  MonoBlock Next();

  std::uint64_t frames_read() const { return file_.position(); }
  // The frames the header announces (0 when it does not say).
  std::uint64_t total_frames() const { return file_.format().frames; }
  // 0..1; 1 at the end.
  double progress() const;
  bool at_end() const { return at_end_; }

 private:
  void Reserve(std::size_t frames);

  FrameSource& file_;
  int channel_;
  std::size_t max_frames_;
  bool grow_ = false;  // the last block filled the buffers, which may still grow
  // Room for capacity_ frames, left uninitialised: a block shows only what was read into it.
  std::size_t capacity_ = 0;
  std::unique_ptr<float[]> interleaved_;
  std::unique_ptr<float[]> mono_;
  bool at_end_ = false;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_MONO_READER_H_
