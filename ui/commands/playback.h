// Playback of the recording the document holds, through the tool bar's player: every press of
// Play or Stop reopens the recording and plays it from its start, and the button's own action
// follows. Without an audio output the player is disabled and says why, in its tool-tip and in
// the status panel; viewing and decoding need no sound, so there is no box.
#ifndef TAPERIX_UI_COMMANDS_PLAYBACK_H_
#define TAPERIX_UI_COMMANDS_PLAYBACK_H_

#include <QObject>
#include <QString>

#include "ui/document.h"

namespace taperix::ui {

class MediaPlayer;

class Playback final : public QObject {
  Q_OBJECT

 public:
  // player must outlive this object.
  Playback(const Document& document, MediaPlayer& player, QObject* parent = nullptr);

  // A recording was chosen (or the choice cancelled): the player on the wave-audio output, open.
  void Prepare();
  // A press of Play or Stop: reopens the recording and plays it. False when the system has no
  // audio output; throws when the recording cannot be opened.
  bool Play();
  // Space: Play or Stop, or, without an audio output, why there is no playback.
  void PlayOrStop();

 signals:
  // What the status panel should say.
  void status(const QString& text);

 private:
  // The system has no audio output: Play and Stop are disabled and say why; the status panel
  // says so the first time.
  void ReportNoSound(const QString& reason);

  const Document& document_;
  MediaPlayer& player_;
  QString play_hint_;  // the player's tool-tip while it can play
  QString no_sound_;   // why nothing can be played; empty while an output is there
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_COMMANDS_PLAYBACK_H_
