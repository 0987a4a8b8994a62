// The Analyse command and the program text.
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextEdit>

#include <optional>
#include <string>

#include "ui/app_title.h"
#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/widgets/status_bar.h"

namespace taperix::ui {

void MainWindow::AnalyseRecording() {
  const AnalyseResult result =
      Analyse(session_.recording_file(), session_.header(), trigger_slider_->value(),
              session_.token_tables(), session_.sample_file(), session_.analysis());
  SetListingLines(result.listing);
  if (!result.file_found) return;
  status_bar_->SetPanelText(
      PanelIndex(StatusPanel::kTriggerStart),
      QString::fromStdString(TriggerStatusText(result.trigger_start)));
  if (!result.lead_in_found) {
    // No frame was decoded: the text of an earlier analysis must not stand as this one's.
    program_text_view_->clear();
    return;
  }
  ShowProgramText(result.program_text);
}

void MainWindow::ShowProgramText(const std::optional<std::string>& text) {
  if (text) program_text_view_->setPlainText(QString::fromStdString(*text));
}

}  // namespace taperix::ui
