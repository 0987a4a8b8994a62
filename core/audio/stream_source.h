// A recording read as it arrives, from a stream that cannot seek (standard input, a pipe from a
// sound card): a WAVE stream, or raw little-endian PCM samples whose format the user gives. The
// samples are handed on as soon as they have arrived, so that a live scan keeps up with the
// recording.
//
// Contract
// - A WAVE stream's header is read up to its data chunk; the data size it states is not believed
//   (a writer into a pipe cannot know it, and writes 0, 0xFFFFFFFF or a guess): the samples are
//   read to the end of the stream. format().frames is therefore 0.
// - ReadFrames waits for at least one whole frame, then returns the frames that have arrived
//   (up to what fits), without waiting for more; 0 at the end of the stream.
// - truncated() is true when the stream ended inside a frame.
// - The source keeps the bytes it reads from its start until the first Rewind (for at most
//   kAutoListenSeconds and one more second of samples): Rewind goes back once, over those, to
//   frame 0, as the channel choice `auto` needs; a second Rewind, or one after more was read,
//   throws AudioError.
#ifndef TAPERIX_AUDIO_STREAM_SOURCE_H_
#define TAPERIX_AUDIO_STREAM_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_format.h"
#include "audio/frame_source.h"
#include "audio/pcm_decoding.h"

namespace taperix::audio {

// Bytes in the order they arrive.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Copies up to out.size() bytes into out, waiting until at least one has arrived; returns how
  // many, 0 at the end of the stream. Throws AudioError (kReadFailed) when reading fails.
  virtual std::size_t Read(std::span<std::uint8_t> out) = 0;
};

// What raw samples are: the stream says nothing of itself.
struct RawFormat {
  std::uint32_t sample_rate = 44100;
  PcmEncoding encoding = PcmEncoding::kPcm16;
  int channels = 1;

  friend bool operator==(const RawFormat&, const RawFormat&) = default;
};

class StreamSource final : public FrameSource {
 public:
  // A WAVE stream. Reads its header from bytes, which must outlive this object; name stands for
  // the stream in messages. Throws AudioError: kEmpty, kNotAudio (not RIFF/WAVE, or a damaged
  // header), kUnsupportedEncoding, kImpossibleFormat, kReadFailed.
  StreamSource(ByteStream& bytes, std::string_view name);
  // Raw samples of the given format, from the stream's first byte. Throws AudioError
  // (kImpossibleFormat) for a rate or channel count no recording has.
  StreamSource(ByteStream& bytes, std::string_view name, const RawFormat& raw);

  const AudioFormat& format() const override { return format_; }
  const std::string& name() const override { return name_; }
  std::size_t ReadFrames(std::span<float> interleaved) override;
  std::uint64_t position() const override { return position_; }
  bool truncated() const override { return truncated_; }
  void Rewind() override;
  bool live() const override { return true; }

 private:
  void ReadHeader();
  // Reads exactly out.size() bytes unless the stream ends first; returns how many.
  std::size_t ReadFully(std::span<std::uint8_t> out);
  void SetEncoding(PcmEncoding encoding);

  ByteStream& bytes_;
  std::string name_;
  AudioFormat format_;
  PcmEncoding encoding_ = PcmEncoding::kPcm16;
  std::size_t frame_bytes_ = 2;
  std::uint64_t position_ = 0;
  bool ended_ = false;
  bool truncated_ = false;
  std::vector<std::uint8_t> raw_;
  std::size_t carried_ = 0;  // bytes of an incomplete frame at the start of raw_
  // The bytes read since the start, for the one Rewind; replayed from replay_at_ after it.
  bool keeping_ = true;
  std::size_t keep_limit_ = 0;
  std::vector<std::uint8_t> kept_;
  std::size_t replay_at_ = 0;
  bool replaying_ = false;
};

// Reads "RATE,ENCODING,CHANNELS" ("44100,s16,2"): a rate from 8000 to 192000 Hz, an encoding
// u8 (unsigned 8-bit), s16, s24, s32 (signed, little-endian) or f32 (float, little-endian), and
// 1 to 64 channels.
struct RawFormatParse {
  RawFormat format;
  std::string error;  // why text is not such a description; empty when it was read
};
RawFormatParse ParseRawFormat(std::string_view text);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_STREAM_SOURCE_H_
