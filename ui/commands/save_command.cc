// Save as recording: the program text through the program encoder into a recording the calculator
// can load, under the file name the user gives it.
#include <QDir>
#include <QFileDialog>
#include <string>

#include "encoder/program_encoder.h"
#include "tokens/program_tokenizer.h"
#include "ui/app_title.h"
#include "ui/commands/commands.h"
#include "ui/file_name_dialog.h"

namespace taperix::ui {

bool Commands::CheckProgramText(const std::string& text) {
  try {
    (void)tokens::TokenizeProgramText(text, document_.token_tables());
  } catch (const tokens::ProgramTextError& error) {
    if (error.line() > 0) emit textErrorAt(error.line(), error.column());
    boxes_.ShowMessage(QStringLiteral("Zeile %1, Spalte %2: %3")
                           .arg(error.line())
                           .arg(error.column())
                           .arg(QString::fromUtf8(error.what())));
    return false;
  }
  return true;
}

void Commands::SaveAsRecording(const QString& program_text) {
  const std::string text = program_text.toStdString();
  // Bad text is reported before a name is asked for: there would be nothing to write.
  if (!CheckProgramText(text)) return;

  FileNameDialog name_dialog(document_.token_tables(), window_);
  const bool named =
      name_chooser_ ? name_chooser_(name_dialog) : name_dialog.exec() == QDialog::Accepted;
  if (!named) return;
  encoder::EncodeOptions options;
  options.leading = name_dialog.leading_bytes();

  std::optional<QString> chosen;
  if (save_chooser_) {
    chosen = save_chooser_();
  } else {
    const QString name = QFileDialog::getSaveFileName(
        window_, QStringLiteral("Als Aufnahme speichern"),
        QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")),
        QStringLiteral("Wavedateien (*.wav)"));
    if (!name.isEmpty()) chosen = name;
  }
  if (!chosen) return;
  encoder::WriteProgramRecording(ToPath(*chosen), text, document_.token_tables(), options);
}

}  // namespace taperix::ui
