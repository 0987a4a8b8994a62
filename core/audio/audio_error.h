// The one error type of the audio reader: what went wrong, for which file, in plain English.
#ifndef TAPERIX_AUDIO_AUDIO_ERROR_H_
#define TAPERIX_AUDIO_AUDIO_ERROR_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace taperix::audio {

class AudioError : public std::runtime_error {
 public:
  enum class Reason {
    kMissing,              // no such file
    kNotRegularFile,       // a folder, a named pipe, a device
    kEmpty,                // zero bytes
    kNotAudio,             // no format libsndfile knows, or a damaged header
    kUnsupportedEncoding,  // a known container with samples libsndfile cannot decode
    kImpossibleFormat,     // a sample rate or channel count no real recording has
    kNoSuchChannel,        // the channel asked for is not in the recording
    kReadFailed,           // the system refused to open or read it
  };

  // what() reads "<file_name>: <why>".
  AudioError(Reason reason, std::string_view file_name, std::string_view why);

  Reason reason() const { return reason_; }
  const std::string& file_name() const { return file_name_; }

 private:
  Reason reason_;
  std::string file_name_;
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_AUDIO_ERROR_H_
