// The player's click handler: every press of Play or Stop reopens the recording last chosen in the
// open dialog and plays it from its start; the button's own action follows.
#include "ui/media_player.h"
#include "ui/tform1.h"

namespace taperix::ui {

void TForm1::MediaPlayer1Click() {
  MediaPlayer1->set_file_name(OpenDialog1.FileName());
  MediaPlayer1->set_device_type(MediaPlayer::DeviceType::kAutoSelect);
  MediaPlayer1->set_visible_buttons({MediaPlayer::Button::kPlay, MediaPlayer::Button::kStop});
  // Closes whatever was open first, which ends a playback; throws when the recording cannot be
  // opened, which ends the click before any play request.
  MediaPlayer1->Open();
  MediaPlayer1->Play();
}

}  // namespace taperix::ui
