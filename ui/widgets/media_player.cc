/*
 * Turns button presses and keys into calls on an AudioDevice and keeps two tool buttons in step
 * with it. A press travels from the clicked signal to Click, then to the click handler and, unless
 * that handler clears do_default, on to Play or Stop. IsUsable alone decides what can be pressed,
 * and UpdateButtons copies its answer to the widgets, so each change to the state it reads has to
 * be followed by UpdateButtons. The end of a playback comes back from the device through
 * OnDevicePlaybackEnded.
 */
#include "ui/widgets/media_player.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QtGlobal>
#include <exception>

#include "ui/widgets/qt_audio_device.h"

namespace taperix::ui {

MediaPlayer::MediaPlayer(QWidget* parent)
    : MediaPlayer(std::make_unique<QtAudioDevice>(), parent) {}

MediaPlayer::MediaPlayer(std::unique_ptr<AudioDevice> device, QWidget* parent)
    : QWidget(parent),
      device_(std::move(device)),
      play_button_(new QToolButton(this)),
      stop_button_(new QToolButton(this)) {
  device_->SetPlaybackEndedHandler([this] { OnDevicePlaybackEnded(); });

  const struct {
    QToolButton* widget;
    Button button;
    const char* name;
    const char* object_name;
    QStyle::StandardPixmap icon;
  } buttons[] = {
      {play_button_, Button::kPlay, "Play", "play_button", QStyle::SP_MediaPlay},
      {stop_button_, Button::kStop, "Stop", "stop_button", QStyle::SP_MediaStop},
  };
  for (const auto& b : buttons) {
    b.widget->setObjectName(QString::fromLatin1(b.object_name));
    b.widget->setToolTip(QString::fromLatin1(b.name));
    b.widget->setAccessibleName(QString::fromLatin1(b.name));
    b.widget->setIcon(style()->standardIcon(b.icon));
    // The buttons refuse the focus so that keys reach this widget's keyPressEvent.
    b.widget->setFocusPolicy(Qt::NoFocus);
    // The button is captured by value because the table is gone once the constructor returns.
    connect(b.widget, &QToolButton::clicked, this, [this, button = b.button] {
      // The click handler reports its own errors; one that slips through must not unwind into
      // the event loop.
      try {
        Click(button);
      } catch (const std::exception& error) {
        qWarning("media player: unreported error in the click handler: %s", error.what());
      }
    });
  }
  setFocusPolicy(Qt::StrongFocus);
  resize(kDesignSize);
  // Called directly because a widget that is not yet shown gets no resize event at once.
  LayOutButtons();
  UpdateButtons();
}

MediaPlayer::~MediaPlayer() {
  // The handler captures this, so it is removed before Close can cause any further report.
  device_->SetPlaybackEndedHandler(nullptr);
  device_->Close();
}

void MediaPlayer::set_visible_buttons(Buttons buttons) {
  visible_buttons_ = buttons;
  LayOutButtons();
  UpdateButtons();
}

void MediaPlayer::set_enabled_buttons(Buttons buttons) {
  enabled_buttons_ = buttons;
  UpdateButtons();
}

void MediaPlayer::set_auto_enable(bool on) {
  auto_enable_ = on;
  UpdateButtons();
}

void MediaPlayer::Open() {
  // Close also clears open_ and refreshes the buttons, so a failed open below has only the device
  // left to clean up.
  Close();
  try {
    if (device_type_ == DeviceType::kWaveAudio) {
      device_->OpenWaveAudio();
    } else {
      device_->OpenFile(file_name_);
    }
  } catch (...) {
    device_->Close();
    throw;
  }
  open_ = true;
  UpdateButtons();
}

void MediaPlayer::Play() {
  if (!open_) return;
  device_->Play();
  // The device's answer to Play is not needed here: the buttons follow IsPlaying, so after a
  // refused request Play simply stays usable.
  UpdateButtons();
}

void MediaPlayer::Stop() {
  if (!open_) return;
  device_->Stop();
  UpdateButtons();
}

void MediaPlayer::Close() {
  device_->Close();
  open_ = false;
  UpdateButtons();
}

// A hidden button is never usable. With auto_enable_ off, enabled_buttons_ decides, even while the
// device is closed; with it on, a closed player offers nothing and an open one offers exactly one
// of the two.
bool MediaPlayer::IsUsable(Button button) const {
  if (!visible_buttons_.testFlag(button)) return false;
  if (!auto_enable_) return enabled_buttons_.testFlag(button);
  if (!open_) return false;
  const bool playing = device_->IsPlaying();
  return button == Button::kPlay ? !playing : playing;
}

QToolButton* MediaPlayer::ButtonWidget(Button button) const {
  return button == Button::kPlay ? play_button_ : stop_button_;
}

void MediaPlayer::Click(Button button) {
  if (!IsUsable(button)) return;
  bool do_default = true;
  // The handler may open or close the player itself; Play and Stop test open_ again afterwards.
  if (on_click_) on_click_(*this, button, do_default);
  if (!do_default) return;
  if (button == Button::kPlay) {
    Play();
  } else {
    Stop();
  }
}

void MediaPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutButtons();
}

void MediaPlayer::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Play is tried first, so it wins when both are usable. Going through click() keeps the
  // exception guard of the clicked connection in the path.
  for (Button button : {Button::kPlay, Button::kStop}) {
    if (IsUsable(button)) {
      ButtonWidget(button)->click();
      break;
    }
  }
}

void MediaPlayer::OnDevicePlaybackEnded() {
  // The buttons are refreshed before the signal, so its receivers already find Play and Stop in
  // their new state.
  UpdateButtons();
  emit PlaybackEnded();
}

void MediaPlayer::UpdateButtons() {
  play_button_->setEnabled(IsUsable(Button::kPlay));
  stop_button_->setEnabled(IsUsable(Button::kStop));
}

// The visible buttons share the width equally, left to right, the last one taking what is left.
void MediaPlayer::LayOutButtons() {
  QToolButton* shown[2];
  int count = 0;
  for (Button button : {Button::kPlay, Button::kStop}) {
    QToolButton* widget = ButtonWidget(button);
    widget->setVisible(visible_buttons_.testFlag(button));
    if (visible_buttons_.testFlag(button)) shown[count++] = widget;
  }
  int x = 0;
  for (int i = 0; i < count; ++i) {
    // Giving the rest to the last button loses no pixel: a width of 57 splits into 28 and 29. With
    // no visible button the loop does not run, so nothing is divided by zero.
    const int w = i + 1 == count ? width() - x : width() / count;
    shown[i]->setGeometry(x, 0, w, height());
    x += w;
  }
}

}  // namespace taperix::ui
