// Fuzzes the audio reader on any bytes as a recording, through libsndfile's virtual I/O on memory:
// the only failure it may report is an AudioError naming the file in a valid UTF-8 message; an
// opened recording has a rate and channel count a real one can have, reads whole frames of finite
// samples in -1..1, reads as many frames as its header announces unless it says it was cut short,
// and reads the same again after a rewind (lossless formats).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "format/tones.h"
#include "fuzz/fuzz_support.h"

namespace taperix::fuzz {
namespace {

using audio::AudioError;
using audio::AudioFile;

constexpr std::string_view kName = "fuzz-input.wav";
// Compressed formats can hold hours of silence in a few bytes; beyond this many frames a run only
// costs time and proves nothing new.
constexpr std::uint64_t kMaxFramesRead = std::uint64_t{1} << 20;

void CheckError(const AudioError& error) {
  const std::string_view message = error.what();
  Check(IsValidUtf8(message), "error message is not valid UTF-8");
  Check(message.starts_with(std::string(kName) + ": "), "error message does not name the file",
        message);
  Check(message.size() > kName.size() + 2, "error message says nothing");
  Check(error.file_name() == kName, "error names another file", error.file_name());
  using Reason = AudioError::Reason;
  const Reason reason = error.reason();
  Check(reason == Reason::kEmpty || reason == Reason::kNotAudio ||
            reason == Reason::kUnsupportedEncoding || reason == Reason::kImpossibleFormat ||
            reason == Reason::kReadFailed,
        "a reason that bytes in memory cannot have", message);
}

// Reads up to kMaxFramesRead frames; the first block's samples go to first_block.
std::uint64_t ReadAll(AudioFile& file, std::vector<float>& buffer,
                      std::vector<float>& first_block) {
  const auto channels = static_cast<std::size_t>(file.format().channels);
  const std::uint64_t start = file.position();
  std::uint64_t total = 0;
  bool first = true;
  while (total < kMaxFramesRead) {
    const std::size_t frames = file.ReadFrames(buffer);
    Check(frames <= buffer.size() / channels, "more frames than the buffer holds");
    Check(file.position() == start + total + frames, "position does not count the frames read");
    if (frames == 0) break;
    const std::span<const float> samples(buffer.data(), frames * channels);
    for (const float sample : samples) {
      Check(std::isfinite(sample) && sample >= -1.0f && sample <= 1.0f, "a sample outside -1..1");
      Check(sample == 0.0f || std::fpclassify(sample) == FP_NORMAL, "a denormal sample");
    }
    if (first) first_block.assign(samples.begin(), samples.end());
    first = false;
    total += frames;
  }
  return total;
}

}  // namespace
}  // namespace taperix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace taperix;
  using namespace taperix::fuzz;
  try {
    AudioFile file(Input(data, size), kName);
    const audio::AudioFormat& format = file.format();
    Check(format.sample_rate >= format::kMinSampleRate &&
              format.sample_rate <= format::kMaxSampleRate,
          "a sample rate no recording has", std::to_string(format.sample_rate));
    Check(format.channels >= 1 && format.channels <= audio::kMaxChannels,
          "a channel count no recording has", std::to_string(format.channels));
    Check(file.name() == kName, "the recording's name");

    // An odd buffer size: whole frames must still come out.
    std::vector<float> buffer(1021);
    if (buffer.size() < static_cast<std::size_t>(format.channels)) {
      buffer.resize(static_cast<std::size_t>(format.channels));
    }
    std::vector<float> first_block;
    const std::uint64_t frames = ReadAll(file, buffer, first_block);
    if (frames < kMaxFramesRead && format.frames != 0 && !file.truncated()) {
      Check(frames == format.frames, "frames read differ from the header's, yet not cut short",
            std::to_string(frames) + " of " + std::to_string(format.frames));
    }
    // Lossy formats (Vorbis, Opus, MPEG) are left out: libsndfile decodes a damaged stream of
    // theirs differently after a seek back, as its decoder starts again from another page or
    // frame; formats of integer or float samples, FLAC among them, must read the same.
    if (frames > 0 && format.bits_per_sample.has_value()) {
      file.Rewind();
      Check(file.position() == 0, "Rewind did not go back to frame 0");
      const std::size_t again = file.ReadFrames(buffer);
      const auto channels = static_cast<std::size_t>(format.channels);
      Check(again * channels == first_block.size() &&
                std::equal(first_block.begin(), first_block.end(), buffer.begin()),
            "the first block reads differently after a rewind",
            format.container + " " + format.sample_format);
    }
  } catch (const audio::AudioError& error) {
    CheckError(error);
  }
  return 0;
}
