// The tool bar, left to right: a blank place, Open, Analyse, the player (Play and Stop), Import
// with its channel choice, Scan, "Weitere Aufnahme hinzufügen …", Save as recording, then the
// tape station: "Aufnehmen", "Aufnahme beenden", the input to record from, "Aufnahme speichern"
// and "In den Rechner laden" (the level meter, a view, stands right of them). Each button carries
// its picture, its shortcut and a tool-tip naming both; the window connects them to the commands.
// The bar keeps its buttons' enabled states from the document and the job runner: while a job
// runs no other starts, and another take can be added once a scan has shown programs; while a
// take is recorded only its end can be pressed among Open and the tape station; without any
// input to record from, "Aufnehmen" is disabled and it and the input choice say why.
#ifndef TAPERIX_UI_COMMAND_BAR_H_
#define TAPERIX_UI_COMMAND_BAR_H_

#include <QAudioDevice>
#include <QKeySequence>
#include <QList>
#include <QString>

#include "ui/document.h"
#include "ui/job_runner.h"
#include "ui/widgets/panels.h"

class QComboBox;
class QToolButton;

namespace taperix::ui {

class ChannelChoiceBox;
class MediaPlayer;

// A control's tool-tip: its hint and its shortcut, "Analyse (F5)".
QString HintWithShortcut(const QString& hint, const QKeySequence& shortcut);

class CommandBar final : public ToolBar {
  Q_OBJECT

 public:
  CommandBar(const Document& document, const JobRunner& jobs, QWidget* parent);

  QToolButton* open_button() const { return open_button_; }
  QToolButton* analyse_button() const { return analyse_button_; }
  MediaPlayer* player() const { return player_; }
  QToolButton* import_button() const { return import_button_; }
  ChannelChoiceBox* channel_choice() const { return channel_choice_; }
  QToolButton* scan_button() const { return scan_button_; }
  QToolButton* add_take_button() const { return add_take_button_; }
  QToolButton* save_button() const { return save_button_; }
  QToolButton* record_button() const { return record_button_; }
  QToolButton* stop_record_button() const { return stop_record_button_; }
  QComboBox* input_choice() const { return input_choice_; }
  QToolButton* save_take_button() const { return save_take_button_; }
  QToolButton* load_button() const { return load_button_; }

  // The input chosen to record from; a null device when there is none.
  QAudioDevice SelectedInput() const;
  // Why nothing can be recorded, or empty when something can.
  const QString& missing_input() const { return missing_input_; }

 private:
  void UpdateAddTake();
  void FillInputs();
  void UpdateTapeStation();

  const Document& document_;
  const JobRunner& jobs_;
  QToolButton* blank_button_;  // the bar's first place: no picture, no command
  QToolButton* open_button_;
  QToolButton* analyse_button_;
  MediaPlayer* player_;
  QToolButton* import_button_;
  ChannelChoiceBox* channel_choice_;  // shown for several channels
  QToolButton* scan_button_;
  QToolButton* add_take_button_;
  QToolButton* save_button_;
  QToolButton* record_button_;
  QToolButton* stop_record_button_;
  QComboBox* input_choice_;
  QToolButton* save_take_button_;
  QToolButton* load_button_;
  QList<QAudioDevice> inputs_;
  QString missing_input_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_COMMAND_BAR_H_
