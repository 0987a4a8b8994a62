// The main window: its controls, the state of the program and the event handlers.
//
// For everyone adding to the window:
//  * Controls are public members named and objectNamed as in the layout (findChild works too).
//  * The program's state lives here: WaveHeader (the current recording's header), SampleFile
//    (the one sample file), AnalyseState (CountWindow, TableSel, Steps) and Tokens.
//  * Every event reaches its handler through Guard(): a handler that fails throws a
//    std::exception with the message as UTF-8 in what(); Guard shows it in the standard error box
//    and returns false, and the program carries on. Connect new events the same way:
//        connect(widget, &Widget::signal, this, [this] { Guard([this] { SomeClick(); }); });
//  * Message boxes: boxes().ShowMessage(text) (see boxes.h).
//  * The handlers live in separate files: tform1.cc (layout, FormCreate), tform1_open.cc
//    (Button1Click), tform1_view.cc (ScrollBar1Scroll, TriggerChange, DrawScope),
//    tform1_analyse.cc (Button2Click, TextOutClick), tform1_playback.cc (MediaPlayer1Click).
#ifndef TAPERIX_UI_TFORM1_H_
#define TAPERIX_UI_TFORM1_H_

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis.h"
#include "tokens/token_table.h"
#include "ui/boxes.h"
#include "ui/open_dialog.h"
#include "ui/scroll_bar.h"
#include "ui/wave_image.h"
#include "wave/sample_file.h"
#include "wave/wave_header.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QTextEdit;
class QToolButton;

namespace taperix::ui {

class AlignLayout;
class MediaPlayer;
class Panel;
class Splitter;
class StatusBar;
class ToolBar;

class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // The client area at the design size, and where the window first stands.
  static constexpr int kDesignWidth = 727;
  static constexpr int kDesignHeight = 538;
  static constexpr int kDesignLeft = 154;
  static constexpr int kDesignTop = 90;

  // Builds the window and runs FormCreate. Boxes go to presenter, or to real message boxes when
  // it is null; a given presenter must outlive the window.
  explicit TForm1(BoxPresenter* presenter = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // Runs one event's handler; an escaped std::exception is shown in the standard error box.
  // False when the handler failed.
  bool Guard(const std::function<void()>& handler);

  const Boxes& boxes() const { return boxes_; }

  // The file name of the open dialog's last confirmed choice (empty before the first).
  QString DialogFileName() const { return OpenDialog1.FileName(); }
  void SetDialogFileName(const QString& file_name) { OpenDialog1.SetFileName(file_name); }

  // The code listing's lines, in order.
  QStringList Memo2Lines() const;

  // Handlers, each in its own file (see above).
  void Button1Click();
  void ScrollBar1Scroll(int scroll_pos);
  void TriggerChange();
  void Button2Click();
  void FormCreate();
  void TextOutClick(const std::optional<std::string>& text);
  void MediaPlayer1Click();
  void DrawScope();

  // The controls.
  OpenDialog OpenDialog1{this};
  StatusBar* StatusBar1;
  ScrollBar* ScrollBar1;
  Panel* Panel1;
  Panel* Panel4;
  WaveImage* Image1;
  QSlider* Trigger;
  QPlainTextEdit* Memo2;
  ToolBar* ToolBar1;
  QMenu* PopupMenu1;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton3;
  QToolButton* SpeedButton2;
  Panel* Panel5;
  QTextEdit* RichEdit1;
  MediaPlayer* MediaPlayer1;
  Splitter* Splitter1;
  Splitter* Splitter2;
  Panel* Panel3;
  QLabel* Label3;
  QSlider* Zoom;
  QLabel* Label1;

  // The program's state.
  taperix::WaveHeader wave_header;
  taperix::SampleFile SampleFile;
  taperix::AnalyseState AnalyseState;
  TokenTables Tokens{};

 private:
  void CreateControls();
  void LayOutControls();
  void SetUpTabOrder();
  void ConnectEvents();
  void SetMemo2Lines(const std::vector<std::string>& lines);
  // The Open command for a confirmed choice; false when the format was rejected.
  bool OpenChosenRecording();

  std::unique_ptr<BoxPresenter> own_presenter_;
  Boxes boxes_;
  AlignLayout* layout_ = nullptr;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_TFORM1_H_
