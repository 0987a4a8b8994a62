// The user's commands over the document. A command changes the document or starts a job on the
// job runner; it never writes into a view, which redraws from the document's signals. What a
// command has to tell the user besides goes out as a signal (status, textErrorAt, recordingReady)
// that the window connects.
//
// A command that fails throws a std::exception with the message as UTF-8 in what(); the window's
// Guard shows it in the standard error box. A job's Finish, back on the user-interface thread,
// puts its result into the document unless the recording was replaced meanwhile.
//
// One file per command: open_command.cc (Open, and the file dropped or named on the command line),
// import_command.cc, analyse_command.cc, scan_command.cc, add_take_command.cc, save_command.cc,
// copy_command.cc, record_command.cc ("Aufnehmen" and its end), save_take_command.cc,
// load_calculator_command.cc ("In den Rechner laden"); commands.cc holds what they share.
#ifndef TAPERIX_UI_COMMANDS_COMMANDS_H_
#define TAPERIX_UI_COMMANDS_COMMANDS_H_

#include <QAudioDevice>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "ui/document.h"
#include "ui/job_runner.h"
#include "ui/status_panel.h"
#include "ui/widgets/boxes.h"
#include "ui/widgets/open_dialog.h"

class QWidget;

namespace taperix::ui {

class ChannelChoiceBox;
class FileNameDialog;
class LiveInput;

class Commands final : public QObject {
  Q_OBJECT

 public:
  // channel is the tool bar's channel choice, which Import offers and Import and Scan read;
  // window owns the dialogs. Both must outlive the commands.
  Commands(Document& document, JobRunner& jobs, const Boxes& boxes, ChannelChoiceBox& channel,
           QWidget* window);
  ~Commands() override;

  // What asks the user for a recording: a QFileDialog unless replaced (tests answer at once).
  void SetFileChooser(OpenDialog::Chooser chooser);
  // What asks for the file Save as recording writes: a QFileDialog unless replaced.
  using SaveChooser = std::function<std::optional<QString>()>;
  void SetSaveChooser(SaveChooser chooser) { save_chooser_ = std::move(chooser); }
  // Shows the name dialog and returns whether a name was accepted: the dialog's exec() unless
  // replaced (tests fill the dialog in and press OK themselves).
  using NameChooser = std::function<bool(FileNameDialog&)>;
  void SetNameChooser(NameChooser chooser) { name_chooser_ = std::move(chooser); }

  // Open: asks for a recording in the native form; the format is checked (a message box for one
  // the view cannot read). Cancelling keeps the current recording; either way recordingReady.
  void OpenRecording();
  // A file dropped on the window or named on the command line: through Open when it is in the
  // native form, else through Import.
  void OpenFile(const QString& file_name);

  // Import: asks for a recording of any format the audio reader reads and converts it in the
  // background to the native form. ImportFile does the same without the dialog; it throws for a
  // file the reader refuses, before the document changes, and returns false when other work is
  // running.
  void ImportRecording();
  bool ImportFile(const QString& file_name);

  // Analyse: the faithful decoder at trigger_level in the background; its one program goes into
  // the document.
  void AnalyseRecording(int trigger_level);

  // Scan: the robust decoder on the recording's original samples in the background. Not started
  // while other work runs.
  void ScanRecording();
  // "Weitere Aufnahme hinzufügen …": asks for another recording of the program the scan showed,
  // scans it with the first scan's channel choice and puts the merge of every take into the
  // document; takes of different programs are refused with a message and the document keeps what
  // it had. AddTakeFile does the same without the dialog and returns false when it cannot start
  // (no scan shown, or other work running).
  void AddTake();
  bool AddTakeFile(const QString& file_name);

  // Save as recording: text (the program text as the user left it) as a recording, after asking
  // for the name it carries on the calculator and for the file. An error in the text is shown with
  // line and column, and textErrorAt says where.
  void SaveAsRecording(const QString& text);

  // "Als ASCII kopieren": the current program's text in pure 7-bit ASCII on the clipboard.
  void CopyAsAscii();

  // "Aufnehmen": records a take from device and scans it on the job runner as it comes; each
  // program appears in the document once its end marker has been read, and the level meter's
  // readings go into the document. The take becomes the document's recording when it ends (by
  // StopRecording, or when the device fails or goes away: what came until then is kept), with the
  // programs found in it as a scan's. Not started while other work runs; throws with the message
  // for the user when the device cannot be opened (NoAudioInputError when there is none).
  void StartRecording(const QAudioDevice& device);
  // Ends the take being recorded; harmless when none is.
  void StopRecording();
  bool Recording() const { return live_ != nullptr; }

  // "Aufnahme speichern": the take in view as WAV, or as FLAC when the chosen name ends so. Does
  // nothing while no take is in view.
  void SaveTake();
  // What asks for the file the take is saved to: a QFileDialog unless replaced.
  void SetTakeSaveChooser(SaveChooser chooser) { take_save_chooser_ = std::move(chooser); }

  // "In den Rechner laden": text (the program text as the user left it) encoded with the
  // encoder's options, after asking for the name it carries on the calculator, in a dialog that
  // says what to press on the calculator first, offers the encoder's level and plays it through
  // the system's sound output with progress and Stop. An error in the text is shown as for Save
  // as recording.
  void LoadIntoCalculator(const QString& text);

  // Whether Analyse, Import or Scan is running; Esc stops a running one (what was shown stays).
  bool Busy() const { return jobs_.Running(); }
  void CancelWork() { jobs_.Cancel(); }

 signals:
  // A recording was chosen (or the choice cancelled): Analyse and the player can be prepared.
  void recordingReady();
  // What a status panel should say.
  void status(taperix::ui::StatusPanel panel, const QString& text);
  // Save as recording found an error at line and column of the text (counted from 1).
  void textErrorAt(int line, int column);

 private:
  // The Open command for a confirmed choice; false when the format was rejected.
  bool OpenChosenRecording(const QString& file_name);
  // The open dialog for a recording of any format the audio reader reads (Import, AddTake): the
  // chosen file, or std::nullopt when the user cancelled.
  std::optional<QString> ChooseAnyRecording();
  // Whether a recording can be added to the scanned takes now.
  bool CanAddTake() const;
  // Whether a job's result belongs to the recording the document holds now (revision is the one
  // the job started with); when not, the job's progress leaves the status panel.
  bool StillWanted(int revision);
  void ShowStatus(const QString& text) { emit status(StatusPanel::kSelection, text); }
  // Save as recording and Load into calculator: false (with the error shown and textErrorAt)
  // when the text does not tokenize.
  bool CheckProgramText(const std::string& text);
  // The take has ended (device_lost: by itself); the live scan finishes it.
  void OnTakeEnded(bool device_lost);

  Document& document_;
  JobRunner& jobs_;
  const Boxes& boxes_;
  ChannelChoiceBox& channel_;
  QWidget* window_;
  OpenDialog open_dialog_;
  SaveChooser save_chooser_;
  NameChooser name_chooser_;
  SaveChooser take_save_chooser_;
  QTemporaryDir take_folder_;  // the takes recorded in this session, gone when the window is
  int takes_recorded_ = 0;
  std::unique_ptr<LiveInput> live_;  // while a take is recorded
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_COMMANDS_COMMANDS_H_
