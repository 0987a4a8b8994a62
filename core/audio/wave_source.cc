#include "audio/wave_source.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio/audio_error.h"
#include "audio/g711.h"

namespace taperix::audio {
namespace {

using Reason = AudioError::Reason;

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagALaw = 6;
constexpr std::uint16_t kTagMuLaw = 7;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

// How much of the file the header search looks at before it gives up on finding the data chunk:
// chunks in front of the samples (tags, cue points, pictures) stay far below this.
constexpr std::uint64_t kMaxHeaderBytes = 64ull << 20;

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

bool WaveSource::LooksLikeWave(ByteSource& bytes) {
  std::array<std::uint8_t, 12> head{};
  if (bytes.ReadAt(0, head) < head.size()) return false;
  return std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0;
}

WaveSource::WaveSource(ByteSource& bytes, std::string_view name) : bytes_(bytes), name_(name) {
  if (bytes_.size() == 0) throw AudioError(Reason::kEmpty, name_, "is empty");
  if (!LooksLikeWave(bytes_)) throw AudioError(Reason::kNotAudio, name_, "is not an audio file");
  ReadHeader();
}

void WaveSource::ReadHeader() {
  const std::uint64_t file_size = bytes_.size();
  const auto damaged = [&](const std::string& why) {
    return AudioError(Reason::kNotAudio, name_, "is damaged or not an audio file (" + why + ")");
  };
  std::array<std::uint8_t, 40> fmt{};
  bool have_fmt = false;
  std::uint16_t tag = 0;
  std::uint16_t bits = 0;
  std::uint16_t block_align = 0;
  std::uint64_t data_size = 0;
  std::uint64_t offset = 12;
  for (;;) {
    std::array<std::uint8_t, 8> chunk{};
    if (offset > kMaxHeaderBytes || bytes_.ReadAt(offset, chunk) < chunk.size()) {
      throw damaged(have_fmt ? "no data chunk" : "no fmt chunk");
    }
    const std::uint32_t size = Le32(chunk.data() + 4);
    const std::uint64_t body = offset + chunk.size();
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      if (size < 16) throw damaged("fmt chunk too short");
      const std::size_t wanted = std::min<std::size_t>(size, fmt.size());
      if (bytes_.ReadAt(body, std::span(fmt).first(wanted)) < wanted) {
        throw damaged("fmt chunk cut short");
      }
      tag = Le16(fmt.data());
      format_.channels = Le16(fmt.data() + 2);
      format_.sample_rate = Le32(fmt.data() + 4);
      block_align = Le16(fmt.data() + 12);
      bits = Le16(fmt.data() + 14);
      format_.container = "WAV";
      if (tag == kTagExtensible) {
        if (size < 40) throw damaged("extensible fmt chunk too short");
        tag = Le16(fmt.data() + 24);  // the first two bytes of the sub-format's GUID
        format_.container = "WAVEX";
      }
      have_fmt = true;
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (!have_fmt) throw damaged("data before fmt chunk");
      data_offset_ = body;
      const std::uint64_t available = file_size - std::min(file_size, body);
      data_cut_short_ = size > available;
      data_size = std::min<std::uint64_t>(size, available);
      if (format_.sample_rate < kMinSampleRate || format_.sample_rate > kMaxSampleRate) {
        throw AudioError(Reason::kImpossibleFormat, name_,
                         "claims a sample rate of " + std::to_string(format_.sample_rate) +
                             " Hz, which cannot be real (a recording has 8000 to 192000 Hz)");
      }
      if (format_.channels < 1 || format_.channels > kMaxChannels) {
        throw AudioError(Reason::kImpossibleFormat, name_,
                         "claims " + std::to_string(format_.channels) +
                             " channels, which cannot be real (a recording has 1 to 64)");
      }
      break;
    }
    offset = body + size + (size & 1);  // chunks are padded to an even length
  }

  const auto unsupported = [&] {
    return AudioError(Reason::kUnsupportedEncoding, name_,
                      "uses a sample encoding that cannot be decoded (WAVE format tag " +
                          std::to_string(tag) + ", " + std::to_string(bits) + " bits)");
  };
  const std::size_t width = (bits + 7u) / 8u;
  if (tag == kTagPcm && width >= 1 && width <= 4) {
    static constexpr std::array<Encoding, 4> kPcm = {Encoding::kPcmU8, Encoding::kPcm16,
                                                     Encoding::kPcm24, Encoding::kPcm32};
    static constexpr std::array<const char*, 4> kNames = {"PCM_U8", "PCM_16", "PCM_24", "PCM_32"};
    encoding_ = kPcm[width - 1];
    format_.sample_format = kNames[width - 1];
    format_.bits_per_sample = static_cast<int>(width * 8);
  } else if (tag == kTagFloat && (bits == 32 || bits == 64)) {
    encoding_ = bits == 32 ? Encoding::kFloat : Encoding::kDouble;
    format_.sample_format = bits == 32 ? "FLOAT" : "DOUBLE";
    format_.bits_per_sample = bits;
  } else if ((tag == kTagALaw || tag == kTagMuLaw) && bits == 8) {
    encoding_ = tag == kTagALaw ? Encoding::kALaw : Encoding::kMuLaw;
    format_.sample_format = tag == kTagALaw ? "ALAW" : "ULAW";
    format_.bits_per_sample = 8;
  } else {
    throw unsupported();
  }
  bytes_per_sample_ = width;
  const std::size_t frame_bytes = bytes_per_sample_ * static_cast<std::size_t>(format_.channels);
  if (block_align != 0 && block_align != frame_bytes) {
    throw AudioError(Reason::kNotAudio, name_,
                     "is damaged or not an audio file (block align " + std::to_string(block_align) +
                         " for " + std::to_string(frame_bytes) + " bytes a frame)");
  }
  format_.frames = data_size / frame_bytes;
}

std::size_t WaveSource::ReadFrames(std::span<float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  const std::size_t frame_bytes = bytes_per_sample_ * channels;
  const std::uint64_t left = format_.frames - std::min(format_.frames, position_);
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(interleaved.size() / channels, left));
  std::size_t frames = 0;
  if (wanted > 0) {
    raw_.resize(wanted * frame_bytes);
    const std::size_t got = bytes_.ReadAt(data_offset_ + position_ * frame_bytes, raw_);
    frames = got / frame_bytes;
    Decode(std::span(raw_).first(frames * frame_bytes), interleaved.first(frames * channels));
    // Integer samples decode to -1..1 and are never NaN or subnormal: only floats need bounds.
    if (encoding_ == Encoding::kFloat || encoding_ == Encoding::kDouble) {
      BoundSamples(interleaved.first(frames * channels));
    }
  }
  position_ += frames;
  if (frames == 0) truncated_ = data_cut_short_ || position_ < format_.frames;
  return frames;
}

void WaveSource::Decode(std::span<const std::uint8_t> raw, std::span<float> out) const {
  // Integers are scaled by a power of two, as libsndfile does, so that both give the same
  // floats: 16-bit x / 32768, 32-bit rounded to float first.
  constexpr float k8 = 1.0f / 128.0f;
  constexpr float k16 = 1.0f / 32768.0f;
  constexpr float k24 = 1.0f / 8388608.0f;
  constexpr float k32 = 1.0f / 2147483648.0f;
  // One loop for each encoding, with nothing to decide inside it, so that the compiler turns it
  // into vector code: reading the samples is much of a scan's work.
  const std::size_t width = bytes_per_sample_;
  const auto each = [&](auto sample_at) {
    const std::uint8_t* p = raw.data();
    for (float& sample : out) {
      sample = sample_at(p);
      p += width;
    }
  };
  switch (encoding_) {
    case Encoding::kPcmU8:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<int>(p[0]) - 128) * k8;
      });
      break;
    case Encoding::kPcm16:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int16_t>(Le16(p))) * k16;
      });
      break;
    case Encoding::kPcm24:
      each([&](const std::uint8_t* p) {
        const std::int32_t value =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                      static_cast<std::uint32_t>(p[1]) << 16 |
                                      static_cast<std::uint32_t>(p[2]) << 24) >>
            8;
        return static_cast<float>(value) * k24;
      });
      break;
    case Encoding::kPcm32:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int32_t>(Le32(p))) * k32;
      });
      break;
    case Encoding::kFloat:
      each([](const std::uint8_t* p) {
        const std::uint32_t word = Le32(p);
        float value = 0;
        std::memcpy(&value, &word, sizeof value);
        return value;
      });
      break;
    case Encoding::kDouble:
      each([](const std::uint8_t* p) {
        const std::uint64_t word = Le32(p) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
        double value = 0;
        std::memcpy(&value, &word, sizeof value);
        return static_cast<float>(value);
      });
      break;
    case Encoding::kALaw:
      each([&](const std::uint8_t* p) { return static_cast<float>(ALawToLinear(p[0])) * k16; });
      break;
    case Encoding::kMuLaw:
      each([&](const std::uint8_t* p) { return static_cast<float>(MuLawToLinear(p[0])) * k16; });
      break;
  }
}

void WaveSource::Seek(std::uint64_t frame) {
  position_ = std::min(frame, format_.frames);
  truncated_ = false;
}

void WaveSource::Rewind() {
  position_ = 0;
  truncated_ = false;
}

}  // namespace taperix::audio
