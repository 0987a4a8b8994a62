#include "audio/mono_reader.h"

#include <algorithm>
#include <memory>
#include <version>

namespace taperix::audio {
namespace {

// Room left uninitialised where the standard library can (the libc++ of the WebAssembly build
// cannot yet, and zeroes it).
std::unique_ptr<float[]> UninitialisedFloats(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<float[]>(count);
#else
  return std::make_unique<float[]>(count);
#endif
}

}  // namespace

MonoReader::MonoReader(FrameSource& file, const ChosenChannel& channel)
    : file_(file), channel_(channel.channel) {
  const auto channels = static_cast<std::size_t>(file.format().channels);
  max_frames_ = std::clamp<std::size_t>(kMaxBlockSamples / channels, 1, kMaxBlockFrames);
  // A short recording needs no more room than it holds: one more frame, so that a header that
  // announces too few fills the buffers and lets them grow. One that announces nothing starts
  // small and grows the same way.
  const std::uint64_t announced = file.format().frames;
  if (announced == 0) {
    Reserve(std::min(max_frames_, kFirstBlockFrames));
  } else {
    Reserve(announced < max_frames_ ? static_cast<std::size_t>(announced) + 1 : max_frames_);
  }
}

void MonoReader::Reserve(std::size_t frames) {
  const auto channels = static_cast<std::size_t>(file_.format().channels);
  capacity_ = frames;
  interleaved_ = UninitialisedFloats(frames * channels);
  // A mono recording's blocks are the interleaved buffer itself.
  if (channels > 1) mono_ = UninitialisedFloats(frames);
}

MonoBlock MonoReader::Next() {
  MonoBlock block;
  block.first_frame = file_.position();
  if (at_end_) return block;
  const auto channels = static_cast<std::size_t>(file_.format().channels);
  if (grow_ && capacity_ < max_frames_) Reserve(std::min(max_frames_, 2 * capacity_));
  const std::size_t frames =
      file_.ReadFrames(std::span<float>(interleaved_.get(), capacity_ * channels));
  grow_ = frames == capacity_;
  if (frames == 0) {
    at_end_ = true;
    return block;
  }
  if (channels == 1) {
    block.samples = std::span<const float>(interleaved_.get(), frames);
    return block;
  }
  if (channel_ == ChosenChannel::kMix) {
    const float scale = 1.0f / static_cast<float>(channels);
    for (std::size_t i = 0; i < frames; ++i) {
      float sum = 0.0f;
      for (std::size_t c = 0; c < channels; ++c) sum += interleaved_[i * channels + c];
      mono_[i] = sum * scale;
    }
  } else {
    const auto c = static_cast<std::size_t>(channel_);
    for (std::size_t i = 0; i < frames; ++i) mono_[i] = interleaved_[i * channels + c];
  }
  block.samples = std::span<const float>(mono_.get(), frames);
  return block;
}

double MonoReader::progress() const {
  if (at_end_) return 1.0;
  if (total_frames() == 0) return 0.0;
  return std::min(1.0, static_cast<double>(frames_read()) / static_cast<double>(total_frames()));
}

}  // namespace taperix::audio
