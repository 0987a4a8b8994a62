// Save as recording: the program text view's text through the program encoder into a recording
// the calculator can load, under the file name the user gives it.
#include <QDir>
#include <QFileDialog>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <string>

#include "encoder/program_encoder.h"
#include "tokens/program_tokenizer.h"
#include "ui/app_title.h"
#include "ui/file_name_dialog.h"
#include "ui/main_window.h"

namespace taperix::ui {

void MainWindow::SaveAsRecording() {
  const std::string text = program_text_view_->toPlainText().toStdString();
  // Bad text is reported before a name is asked for: there would be nothing to write.
  try {
    (void)TokenizeProgramText(text, document_.token_tables());
  } catch (const ProgramTextError& error) {
    if (error.line() > 0) {
      const QTextBlock block = program_text_view_->document()->findBlockByNumber(error.line() - 1);
      QTextCursor cursor(block);
      cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                          std::min(std::max(error.column() - 1, 0), block.length() - 1));
      program_text_view_->setTextCursor(cursor);
      program_text_view_->setFocus();
    }
    boxes().ShowMessage(QStringLiteral("Zeile %1, Spalte %2: %3")
                            .arg(error.line())
                            .arg(error.column())
                            .arg(QString::fromUtf8(error.what())));
    return;
  }

  FileNameDialog name_dialog(document_.token_tables(), this);
  const bool named =
      name_chooser_ ? name_chooser_(name_dialog) : name_dialog.exec() == QDialog::Accepted;
  if (!named) return;
  synth::EncodeOptions options;
  options.leading = name_dialog.leading_bytes();

  std::optional<QString> chosen;
  if (save_chooser_) {
    chosen = save_chooser_();
  } else {
    const QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Als Aufnahme speichern"),
        QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")),
        QStringLiteral("Wavedateien (*.wav)"));
    if (!name.isEmpty()) chosen = name;
  }
  if (!chosen) return;
  synth::WriteProgramRecording(ToPath(*chosen), text, document_.token_tables(), options);
}

}  // namespace taperix::ui
