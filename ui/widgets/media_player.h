// The tool bar's media player: a Play and a Stop button over one sound device, which opens either
// the bare wave-audio output or a recording, plays it without blocking, stops, and notices the end
// of a playback. The buttons enable themselves from the device's state. The control takes the
// keyboard focus as a whole; Space or Return presses its first usable button (with the buttons
// enabling themselves there is never more than one).
#ifndef TAPERIX_UI_WIDGETS_MEDIA_PLAYER_H_
#define TAPERIX_UI_WIDGETS_MEDIA_PLAYER_H_

#include <QFlags>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "ui/widgets/audio_device.h"

namespace taperix::ui {

class MediaPlayer : public QWidget {
  Q_OBJECT

 public:
  enum class DeviceType {
    kAutoSelect,  // the device is chosen from the type of the file named by file_name()
    kWaveAudio,   // the bare wave-audio output; no file is opened
  };
  enum class Button { kPlay = 0x1, kStop = 0x2 };
  Q_DECLARE_FLAGS(Buttons, Button)

  // Called when a button is pressed, before its own action. do_default is true on entry; the
  // button's own action follows only if it is still true when the handler returns. A handler that
  // throws skips the own action too, but it should report its errors itself and clear do_default.
  using ClickHandler = std::function<void(MediaPlayer& sender, Button button, bool& do_default)>;

  static constexpr QSize kDesignSize{57, 22};

  // Plays through the system's audio output (Qt Multimedia).
  explicit MediaPlayer(QWidget* parent = nullptr);
  // Plays through the given device; for tests that need cases the real output cannot show.
  explicit MediaPlayer(std::unique_ptr<AudioDevice> device, QWidget* parent = nullptr);
  // Closes the device, which ends a playback.
  ~MediaPlayer() override;

  DeviceType device_type() const { return device_type_; }
  void set_device_type(DeviceType type) { device_type_ = type; }
  const QString& file_name() const { return file_name_; }
  void set_file_name(const QString& file_name) { file_name_ = file_name; }
  Buttons visible_buttons() const { return visible_buttons_; }
  void set_visible_buttons(Buttons buttons);
  // The usable buttons while auto_enable() is off; ignored while it is on.
  Buttons enabled_buttons() const { return enabled_buttons_; }
  void set_enabled_buttons(Buttons buttons);
  // On (the default): the player decides which buttons can be pressed from its own state.
  bool auto_enable() const { return auto_enable_; }
  void set_auto_enable(bool on);
  void SetOnClick(ClickHandler handler) { on_click_ = std::move(handler); }

  // Closes any open device, ending a playback, then opens the one device_type() names; waits
  // until it is ready. Throws MediaPlayerError when it cannot, and then leaves nothing open.
  void Open();
  // Plays the open recording from its start and returns at once; a playback in progress goes on.
  // A request the device refuses (nothing open, nothing to play) does nothing.
  void Play();
  // Stops a playback and returns when the device has stopped; the recording stays open.
  void Stop();
  // Closes the device, ending a playback.
  void Close();

  bool IsOpen() const { return open_; }
  bool IsPlaying() const { return open_ && device_->IsPlaying(); }
  std::chrono::milliseconds Position() const { return device_->Position(); }
  // Whether the mouse can press the button now.
  bool IsUsable(Button button) const;
  QToolButton* ButtonWidget(Button button) const;

  // Presses a button as the mouse does: nothing happens when it is not usable.
  void Click(Button button);

  QSize sizeHint() const override { return kDesignSize; }

 signals:
  // A playback reached its end (or the output gave up) without Stop or Close.
  void PlaybackEnded();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnDevicePlaybackEnded();
  void UpdateButtons();
  void LayOutButtons();

  std::unique_ptr<AudioDevice> device_;
  QToolButton* play_button_;  // owned by this widget
  QToolButton* stop_button_;  // owned by this widget
  DeviceType device_type_ = DeviceType::kAutoSelect;
  QString file_name_;
  Buttons visible_buttons_{Button::kPlay, Button::kStop};
  Buttons enabled_buttons_{Button::kPlay, Button::kStop};
  bool auto_enable_ = true;
  bool open_ = false;
  ClickHandler on_click_;
};

}  // namespace taperix::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(taperix::ui::MediaPlayer::Buttons)

#endif  // TAPERIX_UI_WIDGETS_MEDIA_PLAYER_H_
