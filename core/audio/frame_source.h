// A recording read in blocks of interleaved float frames: what the channel choice, the mono
// reader and the tape scan read from, whatever decodes the file underneath (libsndfile in the
// native build, the own WAVE reader or the browser's decoder in the web page).
#ifndef TAPERIX_AUDIO_FRAME_SOURCE_H_
#define TAPERIX_AUDIO_FRAME_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "audio/audio_format.h"

namespace taperix::audio {

class FrameSource {
 public:
  virtual ~FrameSource() = default;

  virtual const AudioFormat& format() const = 0;
  // Stands for the recording in messages.
  virtual const std::string& name() const = 0;

  // Fills interleaved with whole frames (its size rounded down to a multiple of the channel
  // count) and returns how many frames it read; 0 at the end. Every sample is finite and in
  // -1..1 (BoundSamples).
  virtual std::size_t ReadFrames(std::span<float> interleaved) = 0;

  // The number of the next frame ReadFrames gives.
  virtual std::uint64_t position() const = 0;

  // After ReadFrames has returned 0: true when the recording ended before the frames its header
  // announced, or its data could not be decoded to the end. What was there was read.
  virtual bool truncated() const = 0;

  // Back to frame 0. Throws AudioError when the source cannot go back.
  virtual void Rewind() = 0;

  // True for a stream read as it arrives (standard input): it goes back only once, to what was
  // read of it until then, and a reader should not wait for more of it than it needs.
  virtual bool live() const { return false; }
};

// Makes every sample finite and in -1..1: NaN and denormals become 0, larger values the
// nearest bound.
void BoundSamples(std::span<float> samples);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_FRAME_SOURCE_H_
