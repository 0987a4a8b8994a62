// The status panel: the window's status bar telling the user about the document and the work on
// it. From the left: the recording's format (for an imported one the original's), the track
// bars' settings, then one panel for what is going on (the selected byte's time, how far long work
// got, what a scan found, which channel Import took, what a command has to say) and Analyse's
// trigger start. See ui/status_panel.h for the panels.
#ifndef TAPERIX_UI_VIEWS_STATUS_VIEW_H_
#define TAPERIX_UI_VIEWS_STATUS_VIEW_H_

#include <QString>

#include "ui/document.h"
#include "ui/job_runner.h"
#include "ui/status_panel.h"
#include "ui/widgets/status_bar.h"

namespace taperix::ui {

class StatusView final : public StatusBar {
  Q_OBJECT

 public:
  StatusView(const Document& document, const JobRunner& jobs, QWidget* parent);

  // A command's or the player's word in panel.
  void Show(StatusPanel panel, const QString& text);
  // The waveform view's track bars: "Trigger : 30", "Zoom : 2x".
  void ShowViewSettings(int trigger, int zoom);

 private:
  void ShowRecording();
  void ShowPrograms();
  void ShowCurrentProgram();
  void ShowSelection();

  const Document& document_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEWS_STATUS_VIEW_H_
