/*
 * Hands samples from a pushing thread to a reading one: Push passes whole frames to the inner
 * store under the mutex, then wakes the reader, which sleeps in ReadFrames until frames arrive or
 * Close is called. The reader takes the same mutex, because the store has no lock of its own.
 */
#include "audio/pushed_frame_source.h"

#include <utility>

#include "audio/audio_error.h"

namespace taperix::audio {
namespace {

AudioFormat StreamFormat(std::uint32_t sample_rate, int channels) {
  AudioFormat format;
  format.sample_rate = sample_rate;
  format.channels = channels;
  format.container = "stream";
  format.sample_format = "FLOAT";
  format.bits_per_sample = 32;
  return format;
}

}  // namespace

PushedFrameSource::PushedFrameSource(std::uint32_t sample_rate, int channels, std::string name)
    : frames_(StreamFormat(sample_rate, channels), name, /*rewind_frames=*/0) {}

void PushedFrameSource::Push(std::span<const float> interleaved) {
  const auto channels = static_cast<std::size_t>(format().channels);
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    partial_.insert(partial_.end(), interleaved.begin(), interleaved.end());
    // With 2 channels and 5 samples in partial_, whole is 4; the fifth sample stays to begin the
    // next push's first frame.
    const std::size_t whole = partial_.size() / channels * channels;
    if (whole == 0) return;
    frames_.Push(std::span(partial_).first(whole));
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(whole));
  }
  arrived_.notify_one();
}

void PushedFrameSource::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    frames_.End(/*truncated=*/false);
  }
  arrived_.notify_all();
}

std::size_t PushedFrameSource::ReadFrames(std::span<float> interleaved) {
  std::unique_lock lock(mutex_);
  // The condition is tested under the lock before sleeping, so a push or close that came earlier
  // is not missed.
  arrived_.wait(lock, [this] { return closed_ || frames_.buffered_frames() > 0; });
  const std::size_t frames = frames_.ReadFrames(interleaved);
  position_ += frames;
  return frames;
}

void PushedFrameSource::Rewind() {
  throw AudioError(AudioError::Reason::kReadFailed, name(),
                   "a recording that is still arriving cannot be read again from its start");
}

}  // namespace taperix::audio
