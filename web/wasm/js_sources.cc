/*
 * Two sources that feed JavaScript data to the audio code. JsByteSource asks its reader for a
 * slice at each ReadAt and copies it out, keeping none of it. JsChannelsSource settles and checks
 * the format in its constructor; ReadFrames then interleaves the channel arrays block by block
 * from position_, which Rewind sets back to 0.
 */
#include "web/wasm/js_sources.h"

#include <algorithm>

#include "audio/audio_error.h"
#include "format/tones.h"

namespace taperix::web {

using emscripten::val;

JsByteSource::JsByteSource(val reader)
    : reader_(std::move(reader)), size_(static_cast<std::uint64_t>(reader_["size"].as<double>())) {}

std::size_t JsByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset >= size_ || out.empty()) return 0;
  const val slice =
      reader_.call<val>("read", static_cast<double>(offset), static_cast<double>(out.size()));
  // A slice longer than out is cut, since set() throws when the source does not fit; a shorter one
  // makes a short read.
  const auto length = std::min<std::size_t>(slice["length"].as<std::size_t>(), out.size());
  // Copied straight into the module's memory through a view made just now (one made earlier
  // would be stale once the memory has grown).
  val(emscripten::typed_memory_view(length, out.data()))
      .call<void>("set", slice.call<val>("subarray", 0, length));
  return length;
}

JsChannelsSource::JsChannelsSource(val channels, double rate, audio::AudioFormat format,
                                   std::string_view name)
    : format_(std::move(format)), name_(name) {
  const auto count = channels["length"].as<std::size_t>();
  for (std::size_t k = 0; k < count; ++k) channels_.push_back(channels[k]);
  format_.channels = static_cast<int>(count);
  format_.sample_rate = static_cast<std::uint32_t>(rate);
  // The first channel's length stands for all of them.
  format_.frames = count > 0 ? static_cast<std::uint64_t>(channels_[0]["length"].as<double>()) : 0;
  if (count == 0 || count > static_cast<std::size_t>(audio::kMaxChannels)) {
    throw audio::AudioError(audio::AudioError::Reason::kImpossibleFormat, name_,
                            "has " + std::to_string(count) + " channels");
  }
  if (format_.sample_rate < format::kMinSampleRate ||
      format_.sample_rate > format::kMaxSampleRate) {
    throw audio::AudioError(audio::AudioError::Reason::kImpossibleFormat, name_,
                            "was decoded at " + std::to_string(format_.sample_rate) + " Hz");
  }
}

std::size_t JsChannelsSource::ReadFrames(std::span<float> interleaved) {
  const std::size_t count = channels_.size();
  const std::uint64_t left = format_.frames - std::min(format_.frames, position_);
  // Whole frames only: room for 10 floats with 3 channels gives at most 3 frames, and the tenth
  // float is not touched.
  const auto frames =
      static_cast<std::size_t>(std::min<std::uint64_t>(interleaved.size() / count, left));
  if (frames == 0) return 0;
  one_channel_.resize(frames);
  for (std::size_t c = 0; c < count; ++c) {
    val(emscripten::typed_memory_view(frames, one_channel_.data()))
        .call<void>("set", channels_[c].call<val>("subarray", static_cast<double>(position_),
                                                  static_cast<double>(position_ + frames)));
    // In stereo, frame 2 of channel 1 lands at index 2 * 2 + 1 = 5.
    for (std::size_t k = 0; k < frames; ++k) interleaved[k * count + c] = one_channel_[k];
  }
  audio::BoundSamples(interleaved.first(frames * count));
  position_ += frames;
  return frames;
}

}  // namespace taperix::web
