/*
 * Reads a WAVE file through random access. The constructor checks the signature, then ReadHeader
 * walks the chunks, settles the format and tells frames_ where the samples lie. After that
 * ReadFrames only decodes what frames_ hands it, and position, Seek, Rewind and the truncation
 * verdict all rest with frames_.
 */
#include "audio/wave_source.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio/audio_error.h"
#include "audio/byte_order.h"
#include "audio/format_limits.h"
#include "audio/wave_format_chunk.h"

namespace taperix::audio {
namespace {

using Reason = AudioError::Reason;

// How much of the file the header search looks at before it gives up on finding the data chunk:
// chunks in front of the samples (tags, cue points, pictures) stay far below this.
constexpr std::uint64_t kMaxHeaderBytes = 64ull << 20;

}  // namespace

bool WaveSource::LooksLikeWave(ByteSource& bytes) {
  std::array<std::uint8_t, 12> head{};
  if (bytes.ReadAt(0, head) < head.size()) return false;
  return std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0;
}

WaveSource::WaveSource(ByteSource& bytes, std::string_view name)
    : bytes_(bytes), name_(name), frames_(bytes) {
  // Comes before the signature check, which would report an empty file as not being audio.
  if (bytes_.size() == 0) throw AudioError(Reason::kEmpty, name_, "is empty");
  if (!LooksLikeWave(bytes_)) throw AudioError(Reason::kNotAudio, name_, "is not an audio file");
  ReadHeader();
}

void WaveSource::ReadHeader() {
  const std::uint64_t file_size = bytes_.size();
  const auto damaged = [&](const std::string& why) {
    return AudioError(Reason::kNotAudio, name_, "is damaged or not an audio file (" + why + ")");
  };
  std::array<std::uint8_t, 40> fmt_bytes{};
  WaveFormatChunk fmt;
  bool have_fmt = false;
  std::uint64_t data_size = 0;
  std::uint64_t data_offset = 0;
  bool data_cut_short = false;
  std::uint64_t offset = 12;
  for (;;) {
    std::array<std::uint8_t, 8> chunk{};
    // The limit applies to where a chunk starts. Bodies of other chunks are jumped over unread, so
    // a large one costs no more than its 8-byte header.
    if (offset > kMaxHeaderBytes || bytes_.ReadAt(offset, chunk) < chunk.size()) {
      throw damaged(have_fmt ? "no data chunk" : "no fmt chunk");
    }
    const std::uint32_t size = LittleEndian32(chunk.data() + 4);
    const std::uint64_t body = offset + chunk.size();
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      if (size < 16) throw damaged("fmt chunk too short");
      // Only the first 40 bytes matter, so a longer chunk is read in part, while its full stated
      // size still goes to the parser.
      const std::size_t wanted = std::min<std::size_t>(size, fmt_bytes.size());
      if (bytes_.ReadAt(body, std::span(fmt_bytes).first(wanted)) < wanted) {
        throw damaged("fmt chunk cut short");
      }
      fmt = ParseWaveFormatChunk(std::span(fmt_bytes).first(wanted), size);
      if (!fmt.problem.empty()) throw damaged(std::string(fmt.problem));
      format_.channels = fmt.channels;
      format_.sample_rate = fmt.sample_rate;
      format_.container = fmt.extensible ? "WAVEX" : "WAV";
      have_fmt = true;
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (!have_fmt) throw damaged("data before fmt chunk");
      data_offset = body;
      // In a file of 1000 bytes with the samples at 44, 956 bytes are available. A stated size of
      // 2000 is then cut to 956 and marked as cut short. The min keeps the subtraction from
      // wrapping.
      const std::uint64_t available = file_size - std::min(file_size, body);
      data_cut_short = size > available;
      data_size = std::min<std::uint64_t>(size, available);
      // Done before the channel count goes into the frame size, by which the data size is divided
      // below.
      CheckRateAndChannels(format_.sample_rate, format_.channels, name_);
      break;
    }
    // body is 64-bit, so adding a size near 4 GB does not wrap back into the part already walked.
    offset = body + size + (size & 1);  // chunks are padded to an even length
  }

  encoding_ = WaveSampleEncoding(fmt, name_);
  format_.sample_format = std::string(SampleFormatName(encoding_));
  bytes_per_sample_ = BytesPerSample(encoding_);
  format_.bits_per_sample = static_cast<int>(bytes_per_sample_ * 8);
  const std::size_t frame_bytes = bytes_per_sample_ * static_cast<std::size_t>(format_.channels);
  // 16-bit stereo must state 4 here; 0 passes as not stated.
  if (fmt.block_align != 0 && fmt.block_align != frame_bytes) {
    throw damaged("block align " + std::to_string(fmt.block_align) + " for " +
                  std::to_string(frame_bytes) + " bytes a frame");
  }
  // Rounds down, so bytes after the last whole frame are left out: 958 bytes at 4 a frame make 239
  // frames.
  format_.frames = data_size / frame_bytes;
  frames_.Place(data_offset, format_.frames, frame_bytes, data_cut_short);
}

std::size_t WaveSource::ReadFrames(std::span<float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  const std::span<const std::uint8_t> raw = frames_.Next(interleaved.size() / channels);
  // raw holds whole frames, so this divides evenly. At the end raw is empty and the result is 0.
  const std::size_t frames = raw.size() / (bytes_per_sample_ * channels);
  DecodePcm(encoding_, raw, interleaved.first(frames * channels));
  return frames;
}

}  // namespace taperix::audio
