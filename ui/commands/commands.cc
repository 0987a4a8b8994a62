/*
 * Sets up the commands and holds two steps they share: asking for a recording of any listed
 * format, and dropping a finished job's result once its recording was replaced.
 */
#include "ui/commands/commands.h"

#include <QDir>
#include <QWidget>

#include "ui/live_input.h"

namespace taperix::ui {

Commands::Commands(Document& document, JobRunner& jobs, const Boxes& boxes,
                   ChannelChoiceBox& channel, QWidget* window)
    : QObject(window),
      document_(document),
      jobs_(jobs),
      boxes_(boxes),
      channel_(channel),
      window_(window),
      open_dialog_(window) {}

// Defined here because destroying live_ needs the complete LiveInput, which the header only
// forward-declares.
Commands::~Commands() = default;

void Commands::SetFileChooser(OpenDialog::Chooser chooser) {
  open_dialog_.SetChooser(std::move(chooser));
}

std::optional<QString> Commands::ChooseAnyRecording() {
  // OpenRecording leaves its own filter in this same dialog, so both settings are made before each
  // run.
  open_dialog_.SetInitialDir(
      QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")));
  open_dialog_.SetFilter(QStringLiteral(
      "Audiodateien (*.wav *.flac *.ogg *.aiff *.aif *.au *.w64 *.caf)|"
      "*.wav;*.WAV;*.flac;*.FLAC;*.ogg;*.OGG;*.aiff;*.AIFF;*.aif;*.AIF;*.au;*.w64;*.caf|"
      "alle Dateien (*.*)|*.*"));
  return open_dialog_.Execute();
}

// A job begun at revision 3 that finishes at revision 4 gets false, and its Finish returns at
// once.
bool Commands::StillWanted(int revision) {
  if (revision == document_.recording_revision()) return true;
  // Another recording was opened meanwhile: it stays, without the progress of work on the last.
  ShowStatus(QString());
  return false;
}

}  // namespace taperix::ui
