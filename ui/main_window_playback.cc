// The player's click command: every press of Play or Stop reopens the current recording and plays
// it from its start; the button's own action follows.
#include "ui/main_window.h"
#include "ui/widgets/media_player.h"

namespace taperix::ui {

void MainWindow::PlayRecording() {
  player_->set_file_name(session_.recording_path());
  player_->set_device_type(MediaPlayer::DeviceType::kAutoSelect);
  player_->set_visible_buttons({MediaPlayer::Button::kPlay, MediaPlayer::Button::kStop});
  // Closes whatever was open first, which ends a playback; throws when the recording cannot be
  // opened, which ends the click before any play request.
  player_->Open();
  player_->Play();
}

}  // namespace taperix::ui
