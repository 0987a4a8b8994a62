// The main window: its controls, the session it works on and the user's commands.
//
// For everyone adding to the window:
//  * Controls are private members named by role and kind with a trailing underscore; each has
//    the same name without the underscore as its objectName, so tests and tools find it with
//    findChild (open_button_ is "open_button").
//  * The state of the work (the current recording's path and header, the sample file, the token
//    tables and the last analysis) lives in one Session; session() shows it read-only.
//  * Every event reaches its command through Guard(): a command that fails throws a
//    std::exception with the message as UTF-8 in what(); Guard shows it in the standard error box
//    and returns false, and the program carries on. Connect new events the same way:
//        connect(widget, &Widget::signal, this, [this] { Guard([this] { SomeCommand(); }); });
//  * Message boxes: boxes().ShowMessage(text) (see widgets/boxes.h).
//  * The commands live in separate files: main_window.cc (layout, LoadTokenTables),
//    main_window_open.cc (OpenRecording), main_window_view.cc (DrawWaveform, ApplyViewSettings,
//    DrawScope), main_window_analyse.cc (AnalyseRecording, ShowProgramText),
//    main_window_playback.cc (PlayRecording).
#ifndef TAPERIX_UI_MAIN_WINDOW_H_
#define TAPERIX_UI_MAIN_WINDOW_H_

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/session.h"
#include "ui/widgets/boxes.h"
#include "ui/widgets/open_dialog.h"

class QLabel;
class QPlainTextEdit;
class QSlider;
class QTextEdit;
class QToolButton;

namespace taperix::ui {

class AlignLayout;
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
  const Session& session() const { return session_; }

  // What asks the user for a recording: a QFileDialog unless replaced (tests answer at once).
  void SetFileChooser(OpenDialog::Chooser chooser);

  // The code listing's lines, in order.
  QStringList ListingLines() const;

  // The user's commands behind the two tool buttons (see main_window_open.cc and
  // main_window_analyse.cc).
  void OpenRecording();
  void AnalyseRecording();

 private:
  void CreateControls();
  void LayOutControls();
  void SetUpTabOrder();
  void ConnectEvents();
  void SetListingLines(const std::vector<std::string>& lines);

  // Start-up: the code and the alpha token table from the Daten folder.
  void LoadTokenTables();
  // The Open command for a confirmed choice; false when the format was rejected.
  bool OpenChosenRecording();
  // The waveform view: the empty scope, then the samples from scroll_pos on.
  void DrawScope();
  void DrawWaveform(int scroll_pos);
  // The track bars moved: the status panels and the view follow.
  void ApplyViewSettings();
  // The program text of the last analysis.
  void ShowProgramText(const std::optional<std::string>& text);
  // A press of Play or Stop: reopens the current recording and plays it from its start.
  void PlayRecording();

  std::unique_ptr<BoxPresenter> own_presenter_;
  Boxes boxes_;
  Session session_;
  OpenDialog open_dialog_{this};
  AlignLayout* layout_ = nullptr;

  // The controls, outermost first.
  ToolBar* tool_bar_ = nullptr;
  QToolButton* blank_button_ = nullptr;  // the tool bar's first place: no picture, no command
  QToolButton* open_button_ = nullptr;
  QToolButton* analyse_button_ = nullptr;
  MediaPlayer* player_ = nullptr;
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
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_MAIN_WINDOW_H_
