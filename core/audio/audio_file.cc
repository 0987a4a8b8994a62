#include "audio/audio_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "audio/audio_error.h"
#include "audio/flac_metadata.h"
#include "audio/wave_chunks.h"
#include "audio/format_limits.h"

namespace taperix::audio {

// The bytes a memory recording is read from, and where libsndfile stands in them.
struct AudioFile::MemorySource {
  std::span<const std::uint8_t> bytes;
  sf_count_t position = 0;
};

namespace {

// libsndfile keeps the reason of a failed open in one process-wide place: opens, and the reading
// of that reason, take turns, so that files opened on several threads at once each get their own.
std::mutex& LibraryOpenMutex() {
  static std::mutex mutex;
  return mutex;
}

using Reason = AudioError::Reason;

sf_count_t MemoryLength(void* user) {
  return static_cast<sf_count_t>(static_cast<AudioFile::MemorySource*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  auto* source = static_cast<AudioFile::MemorySource*>(user);
  const auto length = static_cast<sf_count_t>(source->bytes.size());
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = source->position;
  if (whence == SEEK_END) base = length;
  // Positions outside the buffer are clamped: libsndfile probes past the end of broken files.
  if (offset > 0 && base > length - offset) {
    source->position = length;
  } else {
    source->position = std::clamp<sf_count_t>(base + offset, 0, length);
  }
  return source->position;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
  auto* source = static_cast<AudioFile::MemorySource*>(user);
  const auto length = static_cast<sf_count_t>(source->bytes.size());
  const sf_count_t available = std::max<sf_count_t>(0, length - source->position);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
  if (n > 0) {
    std::memcpy(destination, source->bytes.data() + source->position, static_cast<std::size_t>(n));
  }
  source->position += n;
  return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<AudioFile::MemorySource*>(user)->position; }

std::string ContainerName(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
      return "WAV";
    case SF_FORMAT_WAVEX:
      return "WAVEX";
    case SF_FORMAT_AIFF:
      return "AIFF";
    case SF_FORMAT_AU:
      return "AU";
    case SF_FORMAT_RAW:
      return "RAW";
    case SF_FORMAT_W64:
      return "W64";
    case SF_FORMAT_RF64:
      return "RF64";
    case SF_FORMAT_CAF:
      return "CAF";
    case SF_FORMAT_FLAC:
      return "FLAC";
    case SF_FORMAT_OGG:
      return "OGG";
    case SF_FORMAT_MPEG:
      return "MPEG";
    default:
      break;
  }
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr) {
    return info.name;
  }
  return "unknown";
}

struct SampleFormatName {
  const char* name;
  int bits;  // 0: not defined for this encoding
};

SampleFormatName SampleFormatOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
      return {"PCM_S8", 8};
    case SF_FORMAT_PCM_U8:
      return {"PCM_U8", 8};
    case SF_FORMAT_PCM_16:
      return {"PCM_16", 16};
    case SF_FORMAT_PCM_24:
      return {"PCM_24", 24};
    case SF_FORMAT_PCM_32:
      return {"PCM_32", 32};
    case SF_FORMAT_FLOAT:
      return {"FLOAT", 32};
    case SF_FORMAT_DOUBLE:
      return {"DOUBLE", 64};
    case SF_FORMAT_ULAW:
      return {"ULAW", 8};
    case SF_FORMAT_ALAW:
      return {"ALAW", 8};
    case SF_FORMAT_IMA_ADPCM:
      return {"IMA_ADPCM", 4};
    case SF_FORMAT_MS_ADPCM:
      return {"MS_ADPCM", 4};
    case SF_FORMAT_GSM610:
      return {"GSM610", 0};
    case SF_FORMAT_VORBIS:
      return {"VORBIS", 0};
    case SF_FORMAT_OPUS:
      return {"OPUS", 0};
    case SF_FORMAT_MPEG_LAYER_III:
      return {"MP3", 0};
    default:
      return {"other", 0};
  }
}

// Refuses anything but an existing, non-empty regular file, with the reason a user can act on.
void CheckIsRegularFile(const std::filesystem::path& file_name, const std::string& name) {
  std::error_code error;
  const auto status = std::filesystem::status(file_name, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw AudioError(Reason::kMissing, name, "the file does not exist");
  }
  if (error) {
    throw AudioError(Reason::kReadFailed, name, "cannot be opened: " + error.message());
  }
  switch (status.type()) {
    case std::filesystem::file_type::regular:
      break;
    case std::filesystem::file_type::directory:
      throw AudioError(Reason::kNotRegularFile, name, "is a folder, not a recording");
    case std::filesystem::file_type::fifo:
      throw AudioError(Reason::kNotRegularFile, name,
                       "is a named pipe; only regular files can be read");
    default:
      throw AudioError(Reason::kNotRegularFile, name,
                       "is a device or other special file; only regular files can be read");
  }
}

// libsndfile reads what a file holds when its header promises more, and notes the difference
// in its log: "data : 8000 (should be 4000)" (WAV), "SSND : 44108 (should be 19920)" (AIFF).
// Only the sample chunk's line counts: a RIFF or FORM size that is merely off by a few bytes is a
// common slip of writers and says nothing about missing samples.
bool LogSaysCutShort(SNDFILE* handle) {
  std::string log(8192, '\0');
  sf_command(handle, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size()));
  log.resize(log.find('\0'));
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string_view line = std::string_view(log).substr(start, end - start);
    const std::size_t text = line.find_first_not_of(' ');
    if (text != std::string_view::npos && line.find("(should be") != std::string_view::npos &&
        (line.substr(text).starts_with("data :") || line.substr(text).starts_with("SSND :"))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

[[noreturn]] void ThrowFlacBlockTooLong(const std::string& name) {
  throw AudioError(Reason::kNotAudio, name,
                   "is damaged or not an audio file (a FLAC header block runs past the end of "
                   "the file)");
}

[[noreturn]] void ThrowNoDataChunk(const std::string& name) {
  // libsndfile's own words for a WAVE file without samples.
  throw AudioError(Reason::kNotAudio, name,
                   "is damaged or not an audio file (Error in WAV file. No 'data' chunk marker.)");
}

// libsndfile's error numbers beyond its five public ones are internal; its texts are stable.
bool SaysUnsupportedEncoding(const std::string& text) {
  for (const char* word : {"unimplemented", "not supported", "unsupported", "codec"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

// An open file descriptor, closed when it goes out of scope unless Release handed it on.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

AudioFile::AudioFile(const std::filesystem::path& file_name) : name_(file_name.string()) {
  CheckIsRegularFile(file_name, name_);
  // Opened without blocking and checked again on the open descriptor, so that a name swapped
  // for a pipe between the check and the open cannot make the reader wait forever.
  FileDescriptor file(::open(file_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.is_open()) {
    throw AudioError(Reason::kReadFailed, name_,
                     std::string("cannot be opened: ") + std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw AudioError(Reason::kNotRegularFile, name_, "is not a regular file");
  }
  if (info.st_size == 0) {
    throw AudioError(Reason::kEmpty, name_, "is empty");
  }
  const auto read_at = [fd = file.get()](std::uint64_t offset, std::span<std::uint8_t> out) {
    return ::pread(fd, out.data(), out.size(), static_cast<off_t>(offset)) ==
           static_cast<ssize_t>(out.size());
  };
  if (!FlacMetadataFits(read_at, static_cast<std::uint64_t>(info.st_size))) {
    ThrowFlacBlockTooLong(name_);
  }
  if (!WaveDataChunkReachable(read_at, static_cast<std::uint64_t>(info.st_size))) {
    ThrowNoDataChunk(name_);
  }
  SF_INFO sf_info{};
  // libsndfile owns the descriptor from here on, also when opening fails.
  SNDFILE* handle = nullptr;
  int error = 0;
  {
    const std::lock_guard<std::mutex> lock(LibraryOpenMutex());
    handle = sf_open_fd(file.Release(), SFM_READ, &sf_info, SF_TRUE);
    if (handle == nullptr) error = sf_error(nullptr);
  }
  Open(handle, error);
}

AudioFile::AudioFile(std::span<const std::uint8_t> bytes, std::string_view name)
    : name_(name), memory_(std::make_unique<MemorySource>()) {
  if (bytes.empty()) throw AudioError(Reason::kEmpty, name_, "is empty");
  const auto read_at = [bytes](std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > bytes.size() || bytes.size() - offset < out.size()) return false;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  };
  if (!FlacMetadataFits(read_at, bytes.size())) ThrowFlacBlockTooLong(name_);
  if (!WaveDataChunkReachable(read_at, bytes.size())) ThrowNoDataChunk(name_);
  memory_->bytes = bytes;
  SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
  SF_INFO sf_info{};
  SNDFILE* handle = nullptr;
  int error = 0;
  {
    const std::lock_guard<std::mutex> lock(LibraryOpenMutex());
    handle = sf_open_virtual(&io, SFM_READ, &sf_info, memory_.get());
    if (handle == nullptr) error = sf_error(nullptr);
  }
  Open(handle, error);
}

AudioFile::~AudioFile() = default;

void AudioFile::HandleCloser::operator()(sf_private_tag* handle) const { sf_close(handle); }

void AudioFile::Open(sf_private_tag* handle, int error_code) {
  if (handle == nullptr) {
    const std::string detail = sf_error_number(error_code);
    if (error_code != SF_ERR_UNSUPPORTED_ENCODING && SaysUnsupportedEncoding(detail)) {
      error_code = SF_ERR_UNSUPPORTED_ENCODING;
    }
    // libsndfile itself refuses a rate of 0 or above 2^31 and a channel count of 0.
    if (detail.find("SF_INFO struct incomplete") != std::string::npos ||
        detail.find("Channel count") != std::string::npos) {
      throw AudioError(
          Reason::kImpossibleFormat, name_,
          "states a sample rate or channel count that cannot be real (" + detail + ")");
    }
    switch (error_code) {
      case SF_ERR_UNSUPPORTED_ENCODING:
        throw AudioError(Reason::kUnsupportedEncoding, name_,
                         "uses a sample encoding that cannot be decoded (" + detail + ")");
      case SF_ERR_SYSTEM:
        throw AudioError(Reason::kReadFailed, name_, "cannot be read (" + detail + ")");
      case SF_ERR_UNRECOGNISED_FORMAT:
        throw AudioError(Reason::kNotAudio, name_, "is not an audio file");
      default:
        throw AudioError(Reason::kNotAudio, name_,
                         "is damaged or not an audio file (" + detail + ")");
    }
  }
  handle_.reset(handle);
  CheckFormat();
}

void AudioFile::CheckFormat() {
  SF_INFO info{};
  // Only the already parsed header is asked for; nothing is read.
  sf_command(handle_.get(), SFC_GET_CURRENT_SF_INFO, &info, sizeof info);
  CheckRateAndChannels(info.samplerate, info.channels, name_);
  const SampleFormatName sample = SampleFormatOf(info.format);
  format_.sample_rate = static_cast<std::uint32_t>(info.samplerate);
  format_.channels = info.channels;
  // libsndfile says SF_COUNT_MAX when a stream does not state its length.
  format_.frames =
      info.frames > 0 && info.frames < SF_COUNT_MAX ? static_cast<std::uint64_t>(info.frames) : 0;
  format_.container = ContainerName(info.format);
  format_.sample_format = sample.name;
  if (sample.bits > 0) format_.bits_per_sample = sample.bits;
  header_cut_short_ = LogSaysCutShort(handle_.get());
  // Integer samples come in -1..1; float files could hold anything and are bounded below.
  sf_command(handle_.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
}

std::size_t AudioFile::ReadFrames(std::span<float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  const std::size_t wanted = interleaved.size() / channels;
  if (wanted == 0) return 0;
  const sf_count_t got =
      sf_readf_float(handle_.get(), interleaved.data(), static_cast<sf_count_t>(wanted));
  const std::size_t frames = got > 0 ? static_cast<std::size_t>(got) : 0;
  BoundSamples(interleaved.first(frames * channels));
  position_ += frames;
  if (frames == 0) {
    truncated_ = header_cut_short_ || sf_error(handle_.get()) != SF_ERR_NO_ERROR ||
                 (format_.frames > 0 && position_ < format_.frames);
  }
  return frames;
}

void AudioFile::Rewind() {
  if (sf_seek(handle_.get(), 0, SEEK_SET) != 0) {
    throw AudioError(Reason::kReadFailed, name_, "cannot go back to its start to read it again");
  }
  position_ = 0;
  truncated_ = false;
}

}  // namespace taperix::audio
