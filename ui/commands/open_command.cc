// Open: choose a recording in the native form and check its format; and the files dropped on the
// window or named on the command line.
#include <QDir>
#include <optional>

#include "ui/app_title.h"
#include "ui/channel_choice_box.h"
#include "ui/commands/commands.h"
#include "wave/format_check.h"

namespace taperix::ui {

void Commands::OpenRecording() {
  // Both are set afresh on every run; the current directory may have changed since.
  open_dialog_.SetInitialDir(
      QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")));
  open_dialog_.SetFilter(QStringLiteral("Wavedateien (*.wav)|*.WAV|alle Dateien (*.*)|*.*"));

  // Cancelling keeps the current recording, and Analyse and the player are prepared for it.
  if (const std::optional<QString> chosen = open_dialog_.Execute()) {
    if (!OpenChosenRecording(*chosen)) return;
  }
  emit recordingReady();
}

bool Commands::OpenChosenRecording(const QString& file_name) {
  // Work still running belongs to the recording that is about to go; its result is dropped.
  jobs_.Cancel();
  const wave::WaveHeader header = wave::ReadWaveHeader(ToPath(file_name));
  document_.ReplaceRecording(file_name, header, nullptr);
  if (header.status != wave::HeaderStatus::kOk) return true;

  channel_.OfferFor(header.channels);
  if (const std::optional<std::string_view> message = wave::CheckWaveFormat(header)) {
    boxes_.ShowMessage(QString::fromUtf8(message->data(), static_cast<qsizetype>(message->size())));
    return false;
  }
  return true;
}

void Commands::OpenFile(const QString& file_name) {
  const wave::WaveHeader header = wave::ReadWaveHeader(ToPath(file_name));
  if (header.status == wave::HeaderStatus::kOk && !wave::CheckWaveFormat(header)) {
    // The Open command's steps for a confirmed choice, without its dialog.
    if (OpenChosenRecording(file_name)) emit recordingReady();
    return;
  }
  ImportFile(file_name);
}

}  // namespace taperix::ui
