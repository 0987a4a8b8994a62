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
  ForgetDecodedBytes();
  const AnalyseResult result =
      session_.imported()
          ? AnalyseSamples(*session_.OpenSamples(), session_.header(), trigger_slider_->value(),
                           session_.token_tables(), session_.analysis())
          : Analyse(session_.recording_file(), session_.header(), trigger_slider_->value(),
                    session_.token_tables(), session_.sample_file(), session_.analysis());
  SetListingLines(result.listing);
  if (!result.file_found) return;
  // Each decoded step's samples, for the listing's ties to the waveform.
  const double rate = session_.header().sample_rate > 0 ? session_.header().sample_rate : 1.0;
  for (int step = StepTable::kFirstStep + 1; step <= result.last_step; ++step) {
    const Step& decoded = session_.analysis().steps[step];
    listed_bytes_.push_back(
        {ByteSpan{decoded.first_sample, decoded.last_sample}, decoded.first_sample / rate, true});
  }
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kTriggerStart),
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
