/*
 * Encodes interleaved float samples through libsndfile. WriteSoundFile checks the sample count and
 * the format, creates a temporary file, lets libsndfile fill and close it, and only then renames
 * it over the target. An error detected on the way is thrown through Fail, and unwinding deletes
 * the temporary file. CanWrite fills its SF_INFO with the same helper as the writer, so both put
 * the same question to libsndfile.
 */
#include "synth/sound_file_writer.h"

#include <sndfile.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace taperix::synth {
namespace {

int MajorFormat(SoundContainer container) {
  switch (container) {
    case SoundContainer::kWav:
      return SF_FORMAT_WAV;
    case SoundContainer::kWavex:
      return SF_FORMAT_WAVEX;
    case SoundContainer::kAiff:
      return SF_FORMAT_AIFF;
    case SoundContainer::kFlac:
      return SF_FORMAT_FLAC;
    case SoundContainer::kOgg:
      return SF_FORMAT_OGG;
    case SoundContainer::kMpeg:
      return SF_FORMAT_MPEG;
  }
  // Reached only by a value outside the enumerators, because each case returns.
  return SF_FORMAT_WAV;
}

int Subtype(SoundEncoding encoding) {
  switch (encoding) {
    case SoundEncoding::kPcmU8:
      return SF_FORMAT_PCM_U8;
    case SoundEncoding::kPcmS8:
      return SF_FORMAT_PCM_S8;
    case SoundEncoding::kPcm16:
      return SF_FORMAT_PCM_16;
    case SoundEncoding::kPcm24:
      return SF_FORMAT_PCM_24;
    case SoundEncoding::kPcm32:
      return SF_FORMAT_PCM_32;
    case SoundEncoding::kFloat:
      return SF_FORMAT_FLOAT;
    case SoundEncoding::kDouble:
      return SF_FORMAT_DOUBLE;
    case SoundEncoding::kVorbis:
      return SF_FORMAT_VORBIS;
    case SoundEncoding::kOpus:
      return SF_FORMAT_OPUS;
    case SoundEncoding::kMp3:
      return SF_FORMAT_MPEG_LAYER_III;
    case SoundEncoding::kUlaw:
      return SF_FORMAT_ULAW;
  }
  return SF_FORMAT_PCM_16;
}

const char* ContainerName(SoundContainer container) {
  switch (container) {
    case SoundContainer::kWav:
      return "WAV";
    case SoundContainer::kWavex:
      return "WAVEX";
    case SoundContainer::kAiff:
      return "AIFF";
    case SoundContainer::kFlac:
      return "FLAC";
    case SoundContainer::kOgg:
      return "OGG";
    case SoundContainer::kMpeg:
      return "MPEG";
  }
  return "?";
}

const char* EncodingName(SoundEncoding encoding) {
  switch (encoding) {
    case SoundEncoding::kPcmU8:
      return "PCM_U8";
    case SoundEncoding::kPcmS8:
      return "PCM_S8";
    case SoundEncoding::kPcm16:
      return "PCM_16";
    case SoundEncoding::kPcm24:
      return "PCM_24";
    case SoundEncoding::kPcm32:
      return "PCM_32";
    case SoundEncoding::kFloat:
      return "FLOAT";
    case SoundEncoding::kDouble:
      return "DOUBLE";
    case SoundEncoding::kVorbis:
      return "VORBIS";
    case SoundEncoding::kOpus:
      return "OPUS";
    case SoundEncoding::kMp3:
      return "MP3";
    case SoundEncoding::kUlaw:
      return "ULAW";
  }
  return "?";
}

// libsndfile keeps the container and the encoding in separate bits of one int, so OR joins them:
// WAV (0x010000) with PCM_16 (0x0002) gives 0x010002. The remaining fields stay zero.
SF_INFO InfoFor(const SoundFileType& type, int channels, std::uint32_t sample_rate) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(sample_rate);
  info.channels = channels;
  info.format = MajorFormat(type.container) | Subtype(type.encoding);
  return info;
}

[[noreturn]] void Fail(const std::filesystem::path& file_name, const std::string& why) {
  throw std::runtime_error("cannot write " + file_name.string() + ": " + why);
}

// The temporary file until it is renamed into place; removed if that never happens.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& final_name) {
    // For out/a.wav the pattern is out/.a.wav.XXXXXX. Staying in the target's folder keeps the
    // later rename within one file system, where it can replace the target in one step.
    std::string pattern =
        (final_name.parent_path() / ("." + final_name.filename().string() + ".XXXXXX")).string();
    // mkstemp overwrites the six X in place, so it needs a writable, null-terminated buffer; the
    // real name is read back from it afterwards.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkstemp(buffer.data());
    if (fd_ < 0) Fail(final_name, std::strerror(errno));
    path_ = buffer.data();
    // mkstemp makes the file private; a sound file is for others to read too.
    ::fchmod(fd_, 0644);
  }
  ~TemporaryFile() {
    // After ReleaseDescriptor this is -1. Closing the old number here could hit an unrelated file
    // that has been given it since.
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) {
      // The error_code overload is used because a destructor must not throw, least of all while
      // another exception is unwinding.
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  // A copy would close the same descriptor and delete the same file a second time.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Hands the descriptor to libsndfile, which closes it.
  int ReleaseDescriptor() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  const std::filesystem::path& path() const { return path_; }
  // Call this only once the rename has succeeded: the empty path tells the destructor that there
  // is nothing to delete.
  void Keep() { path_.clear(); }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace

std::string ToString(const SoundFileType& type) {
  return std::string(ContainerName(type.container)) + " " + EncodingName(type.encoding);
}

bool CanWrite(const SoundFileType& type, int channels, std::uint32_t sample_rate) {
  SF_INFO info = InfoFor(type, channels, sample_rate);
  return sf_format_check(&info) == SF_TRUE;
}

void WriteSoundFile(const std::filesystem::path& file_name, std::span<const float> interleaved,
                    int channels, std::uint32_t sample_rate, const SoundFileType& type) {
  // The channel test comes first so that the remainder never divides by zero. Seven samples in 2
  // channels are refused; an empty span passes as 0 frames.
  if (channels < 1 || interleaved.size() % static_cast<std::size_t>(channels) != 0) {
    Fail(file_name,
         "the samples are not whole frames of " + std::to_string(channels) + " channels");
  }
  SF_INFO info = InfoFor(type, channels, sample_rate);
  // Checked before the temporary file exists, so an unsupported combination leaves the folder
  // untouched.
  if (sf_format_check(&info) != SF_TRUE) {
    Fail(file_name, ToString(type) + " with " + std::to_string(channels) + " channels at " +
                        std::to_string(sample_rate) + " Hz cannot be written");
  }
  TemporaryFile temporary(file_name);
  SNDFILE* handle = sf_open_fd(temporary.ReleaseDescriptor(), SFM_WRITE, &info, SF_TRUE);
  // There is no handle to ask after a failed open, so the null handle fetches libsndfile's global
  // error.
  if (handle == nullptr) Fail(file_name, sf_strerror(nullptr));
  // Full-scale samples must stay at the rails instead of wrapping round to the other one.
  sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  if (type.compression >= 0) {
    // A steady bit rate, as a voice memo is kept at.
    int mode = SF_BITRATE_MODE_CONSTANT;
    sf_command(handle, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    double level = type.compression;
    sf_command(handle, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  const auto frames =
      static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
  // Counts frames, not values: 10 values in 2 channels are 5 frames.
  const sf_count_t written = sf_writef_float(handle, interleaved.data(), frames);
  // The message is copied into a string here because sf_close invalidates the handle.
  std::string error = written == frames ? "" : sf_strerror(handle);
  // The close runs even after a failed write, as it stands first in the condition. It can fail by
  // itself while finishing the file, but an earlier write error takes precedence in the message.
  if (sf_close(handle) != 0 && error.empty()) error = "closing failed";
  if (!error.empty()) Fail(file_name, error);
  std::error_code rename_error;
  std::filesystem::rename(temporary.path(), file_name, rename_error);
  if (rename_error) Fail(file_name, rename_error.message());
  temporary.Keep();
}

}  // namespace taperix::synth
