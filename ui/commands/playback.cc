#include "ui/commands/playback.h"

#include <QKeySequence>

#include "ui/command_bar.h"
#include "ui/widgets/audio_device.h"
#include "ui/widgets/media_player.h"

namespace taperix::ui {

Playback::Playback(const Document& document, MediaPlayer& player, QObject* parent)
    : QObject(parent),
      document_(document),
      player_(player),
      play_hint_(
          HintWithShortcut(QStringLiteral("Abspielen / Stopp"), QKeySequence(Qt::Key_Space))) {
  player_.setToolTip(play_hint_);
}

void Playback::Prepare() {
  player_.set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  try {
    player_.Open();
  } catch (const NoAudioOutputError& error) {
    ReportNoSound(QString::fromUtf8(error.what()));
    return;
  }
  if (!no_sound_.isEmpty()) {
    // An output has appeared since (a sound server started): the player is usable again.
    no_sound_.clear();
    player_.set_auto_enable(true);
    player_.setToolTip(play_hint_);
  }
}

bool Playback::Play() {
  player_.set_file_name(document_.recording_path());
  player_.set_device_type(MediaPlayer::DeviceType::kAutoSelect);
  player_.set_visible_buttons({MediaPlayer::Button::kPlay, MediaPlayer::Button::kStop});
  // Closes whatever was open first, which ends a playback; throws when the recording cannot be
  // opened, which ends the click before any play request.
  try {
    player_.Open();
  } catch (const NoAudioOutputError& error) {
    ReportNoSound(QString::fromUtf8(error.what()));
    emit status(no_sound_);
    return false;
  }
  player_.Play();
  return true;
}

void Playback::PlayOrStop() {
  if (!no_sound_.isEmpty()) {
    emit status(no_sound_);
    return;
  }
  player_.Click(player_.IsPlaying() ? MediaPlayer::Button::kStop : MediaPlayer::Button::kPlay);
}

void Playback::ReportNoSound(const QString& reason) {
  if (no_sound_.isEmpty()) emit status(reason);  // once, not at every Open
  no_sound_ = reason;
  player_.Close();
  player_.set_auto_enable(false);
  player_.set_enabled_buttons({});
  player_.setToolTip(reason);
}

}  // namespace taperix::ui
