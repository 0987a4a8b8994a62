// An AIFF or AIFF-C recording read without libsndfile, for the web page: big-endian PCM of 8 to
// 32 bits, and in AIFF-C also little-endian 16-bit ('sowt'), 32- and 64-bit float, µ-law and
// A-law, decoded to the same floats and named as AudioFile names them (container "AIFF").
// Reads the bytes in slices as the frames are asked for.
#ifndef TAPERIX_AUDIO_AIFF_SOURCE_H_
#define TAPERIX_AUDIO_AIFF_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "audio/audio_format.h"
#include "audio/byte_source.h"
#include "audio/frame_source.h"
#include "audio/stored_frames.h"

namespace taperix::audio {

class AiffSource final : public FrameSource {
 public:
  // Reads the header from bytes, which must outlive this object; name stands for the file in
  // messages. Throws AudioError: kEmpty, kNotAudio (not FORM/AIFF or AIFC, or a damaged header),
  // kUnsupportedEncoding (other compressions), kImpossibleFormat.
  AiffSource(ByteSource& bytes, std::string_view name);

  const AudioFormat& format() const override { return format_; }
  const std::string& name() const override { return name_; }
  std::size_t ReadFrames(std::span<float> interleaved) override;
  std::uint64_t position() const override { return frames_.position(); }
  bool truncated() const override { return frames_.truncated(); }
  void Rewind() override { frames_.Rewind(); }
  // Goes to frame (at most the end).
  void Seek(std::uint64_t frame) { frames_.Seek(frame); }

  // True when the first bytes say FORM with AIFF or AIFC.
  static bool LooksLikeAiff(ByteSource& bytes);

 private:
  enum class Encoding {
    kPcm8,
    kPcm16,
    kPcm24,
    kPcm32,
    kPcm16Little,
    kFloat,
    kDouble,
    kALaw,
    kMuLaw
  };

  void ReadHeader();
  void Decode(std::span<const std::uint8_t> raw, std::span<float> out) const;

  ByteSource& bytes_;
  std::string name_;
  AudioFormat format_;
  Encoding encoding_ = Encoding::kPcm16;
  std::size_t bytes_per_sample_ = 2;
  StoredFrames frames_;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_AIFF_SOURCE_H_
