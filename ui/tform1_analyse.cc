// The Analyse command and the program text.
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextEdit>

#include "ui/app_title.h"
#include "ui/status_bar.h"
#include "ui/tform1.h"

namespace taperix::ui {

namespace {
constexpr int kTriggerStartPanel = 6;
}  // namespace

void TForm1::Button2Click() {
  const AnalyseResult result = Analyse(ToPath(DialogFileName()), wave_header, Trigger->value(),
                                       Tokens, SampleFile, AnalyseState);
  SetMemo2Lines(result.listing);
  if (!result.file_found) return;
  StatusBar1->SetPanelText(kTriggerStartPanel,
                           QString::fromStdString(TriggerStatusText(result.trigger_start)));
  if (!result.lead_in_found) {
    // No frame was decoded: the text of an earlier analysis must not stand as this one's.
    RichEdit1->clear();
    return;
  }
  TextOutClick(result.program_text);
}

void TForm1::TextOutClick(const std::optional<std::string>& text) {
  if (text) RichEdit1->setPlainText(QString::fromStdString(*text));
}

}  // namespace taperix::ui
