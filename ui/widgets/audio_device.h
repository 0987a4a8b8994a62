// The sound device behind the media player control, as a small interface so that the control's
// rules can be exercised with a stand-in where the real output cannot show a case.
#ifndef TAPERIX_UI_WIDGETS_AUDIO_DEVICE_H_
#define TAPERIX_UI_WIDGETS_AUDIO_DEVICE_H_

#include <QString>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <utility>

namespace taperix::ui {

// A device that cannot be opened. The text is one line meant for the user.
class MediaPlayerError : public std::runtime_error {
 public:
  explicit MediaPlayerError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The system offers no audio output at all (no sound card, no sound server). Nothing else of the
// window needs one, so the window reports this apart from errors about a recording.
class NoAudioOutputError : public MediaPlayerError {
 public:
  using MediaPlayerError::MediaPlayerError;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Both open the device for use and throw MediaPlayerError when they cannot (NoAudioOutputError
  // when the system has no output at all); they return once the device is ready. The caller closes
  // any device before opening another. The bare wave-audio output, with nothing to play.
  virtual void OpenWaveAudio() = 0;
  // A recording, with the output chosen from the file's type.
  virtual void OpenFile(const QString& file_name) = 0;

  // Starts playing from the start without waiting for the sound; a playback in progress goes on.
  // Returns false when the device refuses (nothing open, or nothing to play).
  virtual bool Play() = 0;
  // Returns once the device has stopped.
  virtual void Stop() = 0;
  // Stops and releases whatever is open; harmless when nothing is.
  virtual void Close() = 0;

  virtual bool IsPlaying() const = 0;
  // How far the playback has got from the start of the recording.
  virtual std::chrono::milliseconds Position() const = 0;

  // Called on the user-interface thread when a playback ends by itself (its end reached, or the
  // output failed); never for Stop or Close.
  void SetPlaybackEndedHandler(std::function<void()> handler) { ended_ = std::move(handler); }

 protected:
  void NotifyPlaybackEnded() {
    if (ended_) ended_();
  }

 private:
  std::function<void()> ended_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_AUDIO_DEVICE_H_
