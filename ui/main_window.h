// The main window: its controls, the document they show, the job runner for long work, and the
// user's commands.
//
// For everyone adding to the window:
//  * Controls are private members named by role and kind with a trailing underscore; each has
//    the same name without the underscore as its objectName, so tests and tools find it with
//    findChild (open_button_ is "open_button").
//  * What the user works on (the recording, the decoded programs, the selection) lives in one
//    Document (ui/document.h). Commands change the document; the views redraw from its signals
//    (main_window_views.cc), never from a command directly, so no view can keep showing an
//    older program list.
//  * Long work (Analyse, Import, Scan) runs through the one JobRunner (ui/job_runner.h), off the
//    user-interface thread; its Finish, back on that thread, puts the result into the document
//    unless the recording was replaced meanwhile. Esc cancels.
//  * Every event reaches its command through Guard(): a command that fails throws a
//    std::exception with the message as UTF-8 in what(); Guard shows it in the standard error box
//    and returns false, and the program carries on. Connect new events the same way:
//        connect(widget, &Widget::signal, this, [this] { Guard([this] { SomeCommand(); }); });
//  * Message boxes: boxes().ShowMessage(text) (see widgets/boxes.h).
//  * The commands live in separate files: main_window.cc (layout, connections, LoadTokenTables),
//    main_window_open.cc (OpenRecording), main_window_view.cc (the waveform view),
//    main_window_analyse.cc (AnalyseRecording), main_window_playback.cc (PlayRecording),
//    main_window_import.cc (ImportRecording, OpenFile), main_window_scan.cc (ScanRecording),
//    main_window_takes.cc (AddTake: another recording merged with the scanned takes),
//    main_window_marks.cc (the listing tied to the waveform), main_window_save.cc
//    (SaveAsRecording), main_window_copy.cc (CopyAsAscii), main_window_views.cc (the views' answers
//    to the document's signals).
#ifndef TAPERIX_UI_MAIN_WINDOW_H_
#define TAPERIX_UI_MAIN_WINDOW_H_

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/channel_choice.h"
#include "ui/byte_geometry.h"
#include "ui/document.h"
#include "ui/job_runner.h"
#include "ui/widgets/boxes.h"
#include "ui/widgets/open_dialog.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QTextEdit;
class QDragEnterEvent;
class QDropEvent;
class QToolButton;

namespace taperix::ui {

class AlignLayout;
class FileNameDialog;
class MediaPlayer;
class Panel;
class ScrollBar;
class Splitter;
class StatusBar;
class ToolBar;
class WaveImage;

class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // The client area at the design size, and where the window first stands.
  static constexpr int kDesignWidth = 727;
  static constexpr int kDesignHeight = 538;
  static constexpr int kDesignLeft = 154;
  static constexpr int kDesignTop = 90;

  // Builds the window and loads the token tables. Boxes go to presenter, or to real message
  // boxes when it is null; a given presenter must outlive the window.
  explicit MainWindow(BoxPresenter* presenter = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs one event's command; an escaped std::exception is shown in the standard error box.
  // False when the command failed.
  bool Guard(const std::function<void()>& command);

  const Boxes& boxes() const { return boxes_; }
  const Document& document() const { return document_; }

  // What asks the user for a recording: a QFileDialog unless replaced (tests answer at once).
  void SetFileChooser(OpenDialog::Chooser chooser);

  // The code listing's lines, in order.
  QStringList ListingLines() const;

  // The user's commands behind the two tool buttons (see main_window_open.cc and
  // main_window_analyse.cc). Analyse returns at once and decodes in the background; Busy() is
  // true until its result is shown.
  void OpenRecording();
  void AnalyseRecording();

  // Import: asks for any recording and converts it in the background to the native form, then
  // shows it as the Open command shows a native one. ImportFile does the same without the
  // dialog; it throws for a file the reader refuses, before anything on screen changes, and
  // returns false when other work is running.
  void ImportRecording();
  bool ImportFile(const QString& file_name);
  // A file dropped on the window or named on the command line: through the Open command when it
  // is in the native form, else through Import.
  void OpenFile(const QString& file_name);

  // Scan: the robust decoder on the current recording's original samples in the background.
  // Returns at once; a Scan while other work runs is not started.
  void ScanRecording();
  // Whether Analyse, Import or Scan is running.
  bool Busy() const;
  // Stops a running scan or import (Esc); what was shown before stays.
  void CancelWork();
  // "Weitere Aufnahme hinzufügen …" (main_window_takes.cc): asks for another recording of the
  // program the scan showed, scans it in the background with the first scan's channel choice and
  // shows the merge of every take; takes of different programs are refused with a message and
  // the document keeps what it had. Offered once a scan has shown programs. AddTakeFile does the
  // same without the dialog and returns false when it cannot start (no scan shown, or other work
  // running).
  void AddTake();
  bool AddTakeFile(const QString& file_name);
  // Shows the listing and program text of the scan's program (counted from 0).
  void ShowScanProgram(int index);
  int ProgramCount() const;

  // A click on listing line `line` (0 is the header): the waveform scrolls to that byte and
  // marks it. A line without a byte only clears the mark.
  void SelectListingLine(int line);
  // The selected byte's samples in the view, if any.
  std::optional<ByteSpan> SelectedByte() const;
  // Where the waveform's last drawing started (a data index).
  std::int64_t ViewStart() const { return view_start_; }
  // A click in the waveform at column x: the byte drawn there, if any, becomes the selected
  // listing line.
  void SelectByteAtColumn(int x);

  // Save as recording: the program text view's text as a recording, after asking for the name
  // it carries on the calculator (FileNameDialog) and for the file. Errors in the text are shown
  // with line and column and the cursor goes there.
  void SaveAsRecording();
  using SaveChooser = std::function<std::optional<QString>()>;
  void SetSaveChooser(SaveChooser chooser) { save_chooser_ = std::move(chooser); }
  // Shows the name dialog and returns whether a name was accepted: the dialog's exec() unless
  // replaced (tests fill the dialog in and press OK themselves).
  using NameChooser = std::function<bool(FileNameDialog&)>;
  void SetNameChooser(NameChooser chooser) { name_chooser_ = std::move(chooser); }

  // "Als ASCII kopieren" (main_window_copy.cc): the current program's text in pure 7-bit ASCII
  // on the clipboard; its action is enabled only while there is such a text.
  void CopyAsAscii();
  // The program text view's pop-up menu for a click at position: the view's own entries, then
  // "Als ASCII kopieren".
  std::unique_ptr<QMenu> ProgramTextMenu(const QPoint& position);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void LayOutControls();
  void SetUpTabOrder();
  void ConnectEvents();
  void ConnectDocument();

  void CreateCopyAsAsciiAction();
  // Enables "Als ASCII kopieren" while the current program has a text to copy.
  void UpdateCopyAsAscii();

  // Start-up: the code and the alpha token table from the Daten folder, and the ASCII spellings
  // when the folder has them.
  void LoadTokenTables();
  // The Open command for a confirmed choice; false when the format was rejected.
  bool OpenChosenRecording(const QString& file_name);
  // Analyse and the player, ready for the recording the document holds.
  void EnableRecordingCommands();
  // The waveform view: the empty scope, then the samples from scroll_pos on, then the marks.
  void DrawScope();
  void DrawWaveform(int scroll_pos);
  // The track bars moved: the status panels and the view follow.
  void ApplyViewSettings();
  // A press of Play or Stop: reopens the current recording and plays it from its start. False
  // when the system has no audio output, which the status bar then shows.
  bool PlayRecording();
  // Space: Play or Stop, or, without an audio output, why there is no playback.
  void PressPlayOrStop();
  // The system has no audio output: Play and Stop are disabled and say why; the status bar says
  // so the first time.
  void ReportNoSound(const QString& reason);

  // The Open command's end for a header that was accepted: the scroll range and the view.
  void ShowFormat(int channels, std::uint32_t sample_rate, int bits_per_sample);
  void PrepareView(const WaveHeader& header);

  // The views' answers to the document's signals (main_window_views.cc).
  void ShowRecording();
  void ShowProgramList();
  void ShowCurrentProgram();
  void ShowSelection(SelectedFrom from);
  void SetListingLines(const std::vector<std::string>& lines);
  // The marks over the waveform: not-ok bytes red, the selected one blue with its bit ticks.
  void DrawByteMarks();
  // Colours the listing's lines: not-ok bytes red, the selected one blue.
  void MarkListingLines();

  // The open dialog for a recording of any format the audio reader reads (Import, AddTake): the
  // chosen file, or std::nullopt when the user cancelled.
  std::optional<QString> ChooseAnyRecording();
  // Whether a recording can be added to the scanned takes now, and the button that says so.
  bool CanAddTake() const;
  void UpdateAddTake();

  // Whether a job's result belongs to the recording the document holds now (revision is the one
  // the job started with).
  bool StillWanted(int revision);
  void ShowStatus(const QString& text);
  void UpdateChannelChoice(int channels);
  // The channel choice next to the Import button (auto unless the user picked one).
  audio::ChannelChoice SelectedChannel() const;

  std::unique_ptr<BoxPresenter> own_presenter_;
  Boxes boxes_;
  Document document_;
  // After the document: a job still running when the window closes reads the document's tables,
  // so the runner (which waits for it) goes first.
  JobRunner jobs_;
  OpenDialog open_dialog_{this};
  AlignLayout* layout_ = nullptr;

  // The controls, outermost first.
  ToolBar* tool_bar_ = nullptr;
  QToolButton* blank_button_ = nullptr;  // the tool bar's first place: no picture, no command
  QToolButton* open_button_ = nullptr;
  QToolButton* analyse_button_ = nullptr;
  MediaPlayer* player_ = nullptr;
  QToolButton* import_button_ = nullptr;
  QComboBox* channel_choice_ = nullptr;  // auto, left, right, mix; shown for several channels
  QToolButton* scan_button_ = nullptr;
  QToolButton* add_take_button_ = nullptr;  // right of Scan: another take to merge
  QToolButton* save_button_ = nullptr;
  // The scan's programs, above the code listing; a merged program's takes below its line.
  QListWidget* program_list_ = nullptr;
  StatusBar* status_bar_ = nullptr;
  ScrollBar* waveform_scroll_ = nullptr;
  Panel* waveform_panel_ = nullptr;
  Panel* trigger_panel_ = nullptr;
  QSlider* trigger_slider_ = nullptr;
  QLabel* trigger_label_ = nullptr;
  WaveImage* waveform_ = nullptr;
  Panel* zoom_panel_ = nullptr;
  QSlider* zoom_slider_ = nullptr;
  QLabel* zoom_label_ = nullptr;
  Splitter* waveform_splitter_ = nullptr;
  QPlainTextEdit* listing_view_ = nullptr;
  Splitter* listing_splitter_ = nullptr;
  Panel* program_text_panel_ = nullptr;
  QTextEdit* program_text_view_ = nullptr;
  QAction* copy_ascii_action_ = nullptr;  // in the program text's pop-up menu

  std::int64_t view_start_ = 1;
  SaveChooser save_chooser_;
  NameChooser name_chooser_;
  QString play_hint_;  // the player's tool-tip while it can play
  QString no_sound_;   // why nothing can be played; empty while an output is there
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_MAIN_WINDOW_H_
