// "In den Rechner laden": the program text through the encoder, with the name it carries on the
// calculator and the level the user sets, played through the system's sound output in a dialog
// that says what to do on the calculator first.
#include <string>

#include "encoder/program_encoder.h"
#include "ui/calculator_load_dialog.h"
#include "ui/commands/commands.h"
#include "ui/file_name_dialog.h"

namespace taperix::ui {

void Commands::LoadIntoCalculator(const QString& program_text) {
  const std::string text = program_text.toStdString();
  if (!CheckProgramText(text)) return;
  FileNameDialog name_dialog(document_.token_tables(), window_);
  const bool named =
      name_chooser_ ? name_chooser_(name_dialog) : name_dialog.exec() == QDialog::Accepted;
  if (!named) return;
  encoder::EncodeOptions options;
  options.leading = name_dialog.leading_bytes();
  // The text and the tables are read when the user presses Play; the tables never change while
  // the window is open.
  const tokens::TokenTables* tokens = &document_.token_tables();
  auto* dialog = new CalculatorLoadDialog(
      [text, tokens, options](double level) {
        encoder::EncodeOptions at_level = options;
        at_level.level = level;
        return encoder::EncodeProgramSamples(text, *tokens, at_level);
      },
      window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
}

}  // namespace taperix::ui
