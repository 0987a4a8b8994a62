// The player's click command: every press of Play or Stop reopens the current recording and plays
// it from its start; the button's own action follows. Without an audio output the player is
// disabled and says why, in its tool-tip and in the status bar.
#include "ui/main_window.h"
#include "ui/widgets/audio_device.h"
#include "ui/widgets/media_player.h"

namespace taperix::ui {

bool MainWindow::PlayRecording() {
  player_->set_file_name(document_.recording_path());
  player_->set_device_type(MediaPlayer::DeviceType::kAutoSelect);
  player_->set_visible_buttons({MediaPlayer::Button::kPlay, MediaPlayer::Button::kStop});
  // Closes whatever was open first, which ends a playback; throws when the recording cannot be
  // opened, which ends the click before any play request.
  try {
    player_->Open();
  } catch (const NoAudioOutputError& error) {
    ReportNoSound(QString::fromUtf8(error.what()));
    ShowStatus(no_sound_);
    return false;
  }
  player_->Play();
  return true;
}

void MainWindow::PressPlayOrStop() {
  if (!no_sound_.isEmpty()) {
    ShowStatus(no_sound_);
    return;
  }
  player_->Click(player_->IsPlaying() ? MediaPlayer::Button::kStop : MediaPlayer::Button::kPlay);
}

void MainWindow::ReportNoSound(const QString& reason) {
  if (no_sound_.isEmpty()) ShowStatus(reason);  // once, not at every Open
  no_sound_ = reason;
  player_->Close();
  player_->set_auto_enable(false);
  player_->set_enabled_buttons({});
  player_->setToolTip(reason);
}

}  // namespace taperix::ui
