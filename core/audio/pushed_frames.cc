/*
 * Keeps samples in one vector with a read cursor: Push appends, ReadFrames copies out and
 * advances, and a later Push erases what was consumed. position_ counts frames from the
 * recording's start while read_at_ counts samples from the vector's start, so each erase moves
 * first_held_ on to keep the two in step.
 */
#include "audio/pushed_frames.h"

#include <algorithm>
#include <utility>

#include "audio/audio_error.h"
#include "format/tones.h"

namespace taperix::audio {

PushedFrames::PushedFrames(AudioFormat format, std::string_view name, std::uint64_t rewind_frames)
    : format_(std::move(format)), name_(name), rewind_frames_(rewind_frames) {
  // At least one channel is guaranteed from here on, which the divisions in Push, ReadFrames and
  // buffered_frames rely on.
  if (format_.channels < 1 || format_.channels > kMaxChannels) {
    throw AudioError(AudioError::Reason::kImpossibleFormat, name_,
                     "has " + std::to_string(format_.channels) + " channels");
  }
  if (format_.sample_rate < format::kMinSampleRate || format_.sample_rate > format::kMaxSampleRate) {
    throw AudioError(AudioError::Reason::kImpossibleFormat, name_,
                     "was decoded at " + std::to_string(format_.sample_rate) + " Hz");
  }
}

void PushedFrames::Push(std::span<const float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  // Frames read go once the start need not be kept, and only when they are at least half of
  // what is held, so that each sample is moved about once.
  if (position_ > rewind_frames_ && read_at_ > 0 && read_at_ >= samples_.size() / 2) {
    // In stereo with 10 samples held and read_at_ at 6, 6 >= 5 holds: 3 frames go, first_held_
    // grows by 3 and 4 unread samples remain.
    samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(read_at_));
    first_held_ += read_at_ / channels;
    read_at_ = 0;
  }
  // Samples after the last whole frame are dropped, so samples_ holds whole frames only.
  const std::size_t whole = interleaved.size() / channels * channels;
  const std::size_t before = samples_.size();
  samples_.resize(before + whole);
  std::copy_n(interleaved.begin(), whole, samples_.begin() + static_cast<std::ptrdiff_t>(before));
  BoundSamples(std::span(samples_).subspan(before));
}

void PushedFrames::End(bool truncated) {
  ended_ = true;
  truncated_ = truncated;
}

std::size_t PushedFrames::buffered_frames() const {
  return (samples_.size() - read_at_) / static_cast<std::size_t>(format_.channels);
}

std::size_t PushedFrames::ReadFrames(std::span<float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  const std::size_t frames = std::min(interleaved.size() / channels, buffered_frames());
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(read_at_), frames * channels,
              interleaved.begin());
  read_at_ += frames * channels;
  position_ += frames;
  return frames;
}

void PushedFrames::Rewind() {
  if (first_held_ > 0) {
    throw AudioError(AudioError::Reason::kReadFailed, name_,
                     "cannot go back to its start: it is read as it is decoded");
  }
  // Nothing has been erased at this point, so samples_[0] is still frame 0 and resetting both
  // counters is enough.
  read_at_ = 0;
  position_ = 0;
}

}  // namespace taperix::audio
