/*
 * Turns bytes that can only be read forwards into decoded frames. The constructors first settle
 * the format, the encoding and the frame size, from a WAVE header or from a given RawFormat, and
 * leave the stream at the first sample. ReadFrames then draws on one of two supplies: the live
 * stream, whose incomplete last frame waits at the front of raw_, or, after Rewind, the bytes
 * saved in kept_. ParseRawFormat works apart from the class and builds a RawFormat from text.
 */
#include "audio/stream_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "audio/audio_error.h"
#include "audio/byte_order.h"
#include "audio/channel_selector.h"
#include "audio/format_limits.h"
#include "audio/wave_format_chunk.h"
#include "format/tones.h"

namespace taperix::audio {
namespace {

using Reason = AudioError::Reason;

// Chunks before the samples (tags, lists) stay far below this; a stream that holds no data
// chunk by then is not a recording.
constexpr std::uint64_t kMaxHeaderBytes = 1ull << 20;

}  // namespace

StreamSource::StreamSource(ByteStream& bytes, std::string_view name) : bytes_(bytes), name_(name) {
  ReadHeader();
}

StreamSource::StreamSource(ByteStream& bytes, std::string_view name, const RawFormat& raw)
    : bytes_(bytes), name_(name) {
  format_.sample_rate = raw.sample_rate;
  format_.channels = raw.channels;
  format_.container = "RAW";
  // Checked before SetEncoding multiplies rate and channels into the frame size and the keep
  // limit.
  CheckRateAndChannels(format_.sample_rate, format_.channels, name_);
  SetEncoding(raw.encoding);
}

// One Read may return less than asked for, so this repeats until out is full or a Read returns 0.
std::size_t StreamSource::ReadFully(std::span<std::uint8_t> out) {
  std::size_t have = 0;
  while (have < out.size()) {
    const std::size_t got = bytes_.Read(out.subspan(have));
    if (got == 0) break;
    have += got;
  }
  return have;
}

// Needs format_.channels and format_.sample_rate to be set already. For 16-bit stereo a frame is 2
// * 2 = 4 bytes; keep_limit_ is a whole number of such frames.
void StreamSource::SetEncoding(PcmEncoding encoding) {
  encoding_ = encoding;
  format_.sample_format = std::string(SampleFormatName(encoding));
  format_.bits_per_sample = static_cast<int>(BytesPerSample(encoding) * 8);
  frame_bytes_ = BytesPerSample(encoding) * static_cast<std::size_t>(format_.channels);
  // The channel choice listens for at most kAutoListenSeconds; a second more leaves room for
  // the blocks it reads in.
  keep_limit_ =
      static_cast<std::size_t>((kAutoListenSeconds + 1.0) * format_.sample_rate) * frame_bytes_;
}

// Walks the chunks strictly in order, since the stream cannot seek: the body of a chunk that is
// not needed is still read, to get past it. The loop ends right after the data chunk's header, so
// the next byte read is the first sample. A second fmt chunk before the data replaces the first.
void StreamSource::ReadHeader() {
  std::array<std::uint8_t, 12> head{};
  const std::size_t got = ReadFully(head);
  if (got == 0) throw AudioError(Reason::kEmpty, name_, "is empty");
  if (got < head.size() || std::memcmp(head.data(), "RIFF", 4) != 0 ||
      std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
    throw AudioError(Reason::kNotAudio, name_,
                     "is not a WAV stream (for raw samples give --raw RATE,ENCODING,CHANNELS)");
  }
  const auto damaged = [&](const std::string& why) {
    return AudioError(Reason::kNotAudio, name_, "is damaged or not an audio stream (" + why + ")");
  };
  WaveFormatChunk fmt;
  bool have_fmt = false;
  std::uint64_t offset = head.size();
  std::vector<std::uint8_t> skipped;
  for (;;) {
    std::array<std::uint8_t, 8> chunk{};
    if (offset > kMaxHeaderBytes || ReadFully(chunk) < chunk.size()) {
      throw damaged(have_fmt ? "no data chunk" : "no fmt chunk");
    }
    offset += chunk.size();
    const std::uint32_t size = LittleEndian32(chunk.data() + 4);
    if (std::memcmp(chunk.data(), "data", 4) == 0) {
      if (!have_fmt) throw damaged("data before fmt chunk");
      break;
    }
    // Chunks are padded to an even length.
    const std::uint64_t padded = static_cast<std::uint64_t>(size) + (size & 1);
    // Tested before the resize, so a huge stated size cannot cause a huge allocation. The sum is
    // 64-bit: a size of 0xFFFFFFFF plus its pad byte does not wrap to 0.
    if (offset + padded > kMaxHeaderBytes) throw damaged("no data chunk");
    skipped.resize(static_cast<std::size_t>(padded));
    if (ReadFully(skipped) < skipped.size()) throw damaged("header cut short");
    offset += padded;
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
      // skipped may hold a pad byte, so the stated size goes along: a chunk of 15 bytes is padded
      // to 16 but is still refused as too short.
      fmt = ParseWaveFormatChunk(skipped, size);
      if (!fmt.problem.empty()) throw damaged(std::string(fmt.problem));
      format_.channels = fmt.channels;
      format_.sample_rate = fmt.sample_rate;
      format_.container = fmt.extensible ? "WAVEX" : "WAV";
      have_fmt = true;
    }
  }
  CheckRateAndChannels(format_.sample_rate, format_.channels, name_);

  SetEncoding(WaveSampleEncoding(fmt, name_));
  // A block align of 0 is taken as not stated. Any other value must match the computed frame size,
  // or the samples would be split in the wrong places.
  if (fmt.block_align != 0 && fmt.block_align != frame_bytes_) {
    throw damaged("block align " + std::to_string(fmt.block_align) + " for " +
                  std::to_string(frame_bytes_) + " bytes a frame");
  }
}

std::size_t StreamSource::ReadFrames(std::span<float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  const std::size_t wanted = interleaved.size() / channels;
  if (wanted == 0) return 0;
  std::size_t frames = 0;
  // The replay does not touch the stream. kept_ holds whole frames only, so replay_at_ lands
  // exactly on its end; the memory is then freed and the next call goes on with the live stream.
  // The call that reaches the end may return fewer frames than wanted.
  if (replaying_) {
    frames = std::min(wanted, (kept_.size() - replay_at_) / frame_bytes_);
    DecodePcm(encoding_, std::span(kept_).subspan(replay_at_, frames * frame_bytes_),
              interleaved.first(frames * channels));
    replay_at_ += frames * frame_bytes_;
    if (replay_at_ == kept_.size()) {
      replaying_ = false;
      kept_.clear();
      kept_.shrink_to_fit();
    }
    position_ += frames;
    return frames;
  }
  if (ended_) return 0;
  // raw_ never shrinks here, because its first carried_ bytes still belong to the next frame.
  raw_.resize(std::max(raw_.size(), wanted * frame_bytes_));
  std::size_t have = carried_;
  const std::size_t room = wanted * frame_bytes_;
  // Reads on only while there is less than one frame. A stream that ends with bytes left over has
  // stopped inside a frame.
  while (have < frame_bytes_) {
    const std::size_t got = bytes_.Read(std::span(raw_).subspan(have, room - have));
    if (got == 0) {
      ended_ = true;
      truncated_ = have > 0;
      return 0;
    }
    have += got;
  }
  frames = have / frame_bytes_;
  const std::size_t used = frames * frame_bytes_;
  if (keeping_) {
    // Going over the limit drops everything kept, not just the excess: a replay has to start at
    // frame 0, so a part of the start would be of no use.
    if (kept_.size() + used > keep_limit_) {
      keeping_ = false;
      kept_.clear();
      kept_.shrink_to_fit();
    } else {
      kept_.insert(kept_.end(), raw_.begin(), raw_.begin() + static_cast<std::ptrdiff_t>(used));
    }
  }
  DecodePcm(encoding_, std::span(raw_).first(used), interleaved.first(frames * channels));
  // With 4-byte frames and 10 bytes in hand, 2 frames use 8 bytes and the other 2 move to the
  // front of raw_ for the next call.
  carried_ = have - used;
  std::copy(raw_.begin() + static_cast<std::ptrdiff_t>(used),
            raw_.begin() + static_cast<std::ptrdiff_t>(have), raw_.begin());
  position_ += frames;
  return frames;
}

void StreamSource::Rewind() {
  if (!keeping_) {
    throw AudioError(Reason::kReadFailed, name_,
                     "cannot go back: it is a stream, and what was read of it is no longer kept");
  }
  // From here on nothing more is kept, which is why a second Rewind throws. raw_ and carried_ stay
  // as they are, since they belong to the live stream, which resumes where the replay ends. If
  // nothing was kept, reading simply continues live.
  keeping_ = false;
  replaying_ = !kept_.empty();
  replay_at_ = 0;
  position_ = 0;
}

RawFormatParse ParseRawFormat(std::string_view text) {
  RawFormatParse parse;
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // Text is left after a third comma, even if it is empty: the count becomes 4, so
    // "44100,s16,2," is refused like a description with too few parts.
    if (count == parts.size()) {
      count = parts.size() + 1;
      break;
    }
    parts[count++] = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (count != parts.size()) {
    parse.error = "expects RATE,ENCODING,CHANNELS, e.g. 44100,s16,2";
    return parse;
  }
  // The whole part must be consumed, so "44100Hz" fails although it starts with a number; an empty
  // part fails too.
  const auto number = [](std::string_view digits, long long min, long long max, long long& out) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
           out >= min && out <= max;
  };
  long long rate = 0;
  if (!number(parts[0], format::kMinSampleRate, format::kMaxSampleRate, rate)) {
    parse.error =
        "expects a sample rate from 8000 to 192000 Hz, not '" + std::string(parts[0]) + "'";
    return parse;
  }
  static constexpr std::array<std::pair<std::string_view, PcmEncoding>, 5> kEncodings = {{
      {"u8", PcmEncoding::kPcmU8},
      {"s16", PcmEncoding::kPcm16},
      {"s24", PcmEncoding::kPcm24},
      {"s32", PcmEncoding::kPcm32},
      {"f32", PcmEncoding::kFloat},
  }};
  const auto found = std::find_if(kEncodings.begin(), kEncodings.end(),
                                  [&](const auto& entry) { return entry.first == parts[1]; });
  if (found == kEncodings.end()) {
    parse.error =
        "expects the encoding u8, s16, s24, s32 or f32, not '" + std::string(parts[1]) + "'";
    return parse;
  }
  long long channels = 0;
  if (!number(parts[2], 1, kMaxChannels, channels)) {
    parse.error = "expects 1 to 64 channels, not '" + std::string(parts[2]) + "'";
    return parse;
  }
  // The range checks above make both narrowing casts lossless.
  parse.format = {.sample_rate = static_cast<std::uint32_t>(rate),
                  .encoding = found->second,
                  .channels = static_cast<int>(channels)};
  return parse;
}

}  // namespace taperix::audio
