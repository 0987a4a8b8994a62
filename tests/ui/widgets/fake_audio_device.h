// A stand-in sound device that records what the player asks of it and fails or refuses on
// request, for the cases the real output cannot show at will.
#ifndef TAPERIX_TESTS_UI_WIDGETS_FAKE_AUDIO_DEVICE_H_
#define TAPERIX_TESTS_UI_WIDGETS_FAKE_AUDIO_DEVICE_H_

#include <QString>
#include <QStringList>
#include <memory>

#include "ui/widgets/audio_device.h"

namespace taperix::testing {

class FakeAudioDevice final : public ui::AudioDevice {
 public:
  // Lives with the test, so that it can be read after the player (and the device) are gone.
  struct State {
    QStringList calls;   // "OpenWaveAudio", "OpenFile <name>", "Play", "Stop", "Close"
    QString open_error;  // when not empty, opening throws this
    bool refuse_play = false;
    bool playing = false;
  };

  explicit FakeAudioDevice(std::shared_ptr<State> state) : state_(std::move(state)) {}
  ~FakeAudioDevice() override { Close(); }

  void OpenWaveAudio() override {
    state_->calls << QStringLiteral("OpenWaveAudio");
    ThrowIfAsked();
  }
  void OpenFile(const QString& file_name) override {
    state_->calls << QStringLiteral("OpenFile ") + file_name;
    ThrowIfAsked();
  }
  bool Play() override {
    state_->calls << QStringLiteral("Play");
    if (state_->refuse_play) return false;
    state_->playing = true;
    return true;
  }
  void Stop() override {
    state_->calls << QStringLiteral("Stop");
    state_->playing = false;
  }
  void Close() override {
    state_->calls << QStringLiteral("Close");
    state_->playing = false;
  }
  bool IsPlaying() const override { return state_->playing; }
  std::chrono::milliseconds Position() const override { return {}; }

  // The playback runs to its end.
  void Finish() {
    state_->playing = false;
    NotifyPlaybackEnded();
  }

 private:
  void ThrowIfAsked() const {
    if (!state_->open_error.isEmpty()) throw ui::MediaPlayerError(state_->open_error);
  }

  std::shared_ptr<State> state_;
};

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_WIDGETS_FAKE_AUDIO_DEVICE_H_
