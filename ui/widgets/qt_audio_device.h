// The media player's sound device on Qt Multimedia: a QMediaPlayer feeding the default audio
// output, created afresh for every open and destroyed on close.
#ifndef TAPERIX_UI_WIDGETS_QT_AUDIO_DEVICE_H_
#define TAPERIX_UI_WIDGETS_QT_AUDIO_DEVICE_H_

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <chrono>
#include <memory>

#include "ui/widgets/audio_device.h"

namespace taperix::ui {

class QtAudioDevice final : public AudioDevice {
 public:
  // How long opening waits for the system to load a recording before it gives up.
  static constexpr std::chrono::milliseconds kLoadTimeout{10000};

  QtAudioDevice() = default;
  ~QtAudioDevice() override;
  QtAudioDevice(const QtAudioDevice&) = delete;
  QtAudioDevice& operator=(const QtAudioDevice&) = delete;

  void OpenWaveAudio() override;
  void OpenFile(const QString& file_name) override;
  bool Play() override;
  void Stop() override;
  void Close() override;
  bool IsPlaying() const override;
  std::chrono::milliseconds Position() const override;

 private:
  // Throws when the system offers no audio output at all.
  static QAudioDevice RequireOutput();
  // Waits, with user input held back, until the recording is loaded or has failed to load.
  void WaitForLoad();
  void OnPlaybackStateChanged();

  // Both present only while a recording is open; the bare wave-audio output needs neither.
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
  // True from a successful play request until the playback ends, is stopped or closed, so that
  // only a playback that ends by itself is reported.
  bool play_requested_ = false;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_QT_AUDIO_DEVICE_H_
