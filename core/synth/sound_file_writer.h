// Writes float samples as a sound file of any common format, through libsndfile.
#ifndef TAPERIX_SYNTH_SOUND_FILE_WRITER_H_
#define TAPERIX_SYNTH_SOUND_FILE_WRITER_H_

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace taperix::synth {

enum class SoundContainer { kWav, kWavex, kAiff, kFlac, kOgg, kMpeg };
enum class SoundEncoding {
  kPcmU8,
  kPcmS8,
  kPcm16,
  kPcm24,
  kPcm32,
  kFloat,
  kDouble,
  kVorbis,
  kOpus,
  kMp3,
  kUlaw,  // G.711 mu-law, 8 bits a sample, as telephones and voice memos keep it
};

struct SoundFileType {
  SoundContainer container = SoundContainer::kWav;
  SoundEncoding encoding = SoundEncoding::kPcm16;
  // For the lossy encodings: libsndfile's compression level, 0 (the highest bit rate) to 1 (the
  // lowest); below 0 its default.
  double compression = -1;

  friend bool operator==(const SoundFileType&, const SoundFileType&) = default;
};

// "WAV PCM_16", "FLAC PCM_24", ...: for test names and messages.
std::string ToString(const SoundFileType& type);

// True when the installed libsndfile can write this combination at all (Vorbis, Opus and MP3
// need libsndfile built with them; U8 exists only in WAV, S8 not in WAV).
bool CanWrite(const SoundFileType& type, int channels = 1, std::uint32_t sample_rate = 44100);

// Writes interleaved samples (frames * channels values in -1..1; values beyond clip rather than
// wrap) as a file of the given type. The file appears whole or not at all: it is written to a
// temporary file in the same folder and renamed over file_name at the end. Throws
// std::runtime_error naming file_name when anything fails.
void WriteSoundFile(const std::filesystem::path& file_name, std::span<const float> interleaved,
                    int channels, std::uint32_t sample_rate, const SoundFileType& type);

}  // namespace taperix::synth

#endif  // TAPERIX_SYNTH_SOUND_FILE_WRITER_H_
