// A RIFF/WAVE recording read without libsndfile, for the web page, where libsndfile does not
// exist: the sample formats a WAVE file holds in practice (unsigned 8-bit, 16-, 24- and 32-bit
// PCM, 32- and 64-bit float, A-law and µ-law; plain or WAVE_FORMAT_EXTENSIBLE), decoded to the
// same floats, the same format description and the same truncation verdict as AudioFile gives
// for the same bytes. Reads the bytes in slices as the frames are asked for.
#ifndef TAPERIX_AUDIO_WAVE_SOURCE_H_
#define TAPERIX_AUDIO_WAVE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "audio/audio_format.h"
#include "audio/byte_source.h"
#include "audio/frame_source.h"
#include "audio/pcm_decoding.h"
#include "audio/stored_frames.h"

namespace taperix::audio {

class WaveSource final : public FrameSource {
 public:
  // Reads the header from bytes, which must outlive this object; name stands for the file in
  // messages. Throws AudioError: kEmpty, kNotAudio (not RIFF/WAVE, or a damaged header),
  // kUnsupportedEncoding (compressed samples such as ADPCM), kImpossibleFormat.
  WaveSource(ByteSource& bytes, std::string_view name);

  const AudioFormat& format() const override { return format_; }
  const std::string& name() const override { return name_; }
  std::size_t ReadFrames(std::span<float> interleaved) override;
  std::uint64_t position() const override { return frames_.position(); }
  bool truncated() const override { return frames_.truncated(); }
  void Rewind() override { frames_.Rewind(); }
  // Goes to frame (at most the end), so that a stretch of a long recording can be read alone.
  void Seek(std::uint64_t frame) { frames_.Seek(frame); }

  // True when the first bytes say RIFF/WAVE: such a file is read here, anything else is left
  // to another decoder.
  static bool LooksLikeWave(ByteSource& bytes);

 private:
  void ReadHeader();

  ByteSource& bytes_;
  std::string name_;
  AudioFormat format_;
  PcmEncoding encoding_ = PcmEncoding::kPcm16;
  std::size_t bytes_per_sample_ = 2;
  StoredFrames frames_;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_WAVE_SOURCE_H_
