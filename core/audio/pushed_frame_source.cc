#include "audio/pushed_frame_source.h"

#include <algorithm>
#include <utility>

#include "audio/audio_error.h"

namespace taperix::audio {

PushedFrameSource::PushedFrameSource(std::uint32_t sample_rate, int channels, std::string name)
    : name_(std::move(name)) {
  format_.sample_rate = sample_rate;
  format_.channels = channels;
  format_.container = "stream";
  format_.sample_format = "FLOAT";
  format_.bits_per_sample = 32;
}

void PushedFrameSource::Push(std::span<const float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    partial_.insert(partial_.end(), interleaved.begin(), interleaved.end());
    const std::size_t whole = partial_.size() / channels * channels;
    const std::size_t first = pending_.size();
    pending_.insert(pending_.end(), partial_.begin(),
                    partial_.begin() + static_cast<std::ptrdiff_t>(whole));
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(whole));
    BoundSamples(std::span<float>(pending_).subspan(first));
    if (whole == 0) return;
  }
  arrived_.notify_one();
}

void PushedFrameSource::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  arrived_.notify_all();
}

std::size_t PushedFrameSource::ReadFrames(std::span<float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [this] { return closed_ || !pending_.empty(); });
  const std::size_t frames = std::min(interleaved.size() / channels, pending_.size() / channels);
  const std::size_t samples = frames * channels;
  std::copy_n(pending_.begin(), samples, interleaved.begin());
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(samples));
  position_ += frames;
  return frames;
}

void PushedFrameSource::Rewind() {
  throw AudioError(AudioError::Reason::kReadFailed, name_,
                   "a recording that is still arriving cannot be read again from its start");
}

}  // namespace taperix::audio
