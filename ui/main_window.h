// The main window: the views over one document, the tool bar, and the connections between them.
//
// For everyone adding to the window:
//  * What the user works on (the recording, the decoded programs, the selection) lives in one
//    Document (ui/document.h). Each view (ui/views/) is a widget constructed with the document
//    that redraws from its signals, so no view can keep showing an older program list.
//  * Commands (ui/commands/) change the document or start a job on the one JobRunner
//    (ui/job_runner.h), off the user-interface thread; they never write into a view. The window
//    connects the tool bar's buttons to them and their signals to the views. Esc cancels a job.
//  * Controls are named by role and kind; each has that name as its objectName, so tests and
//    tools find it with findChild ("open_button", "listing_view").
//  * Every event reaches its command through Guard(): a command that fails throws a
//    std::exception with the message as UTF-8 in what(); Guard shows it in the standard error box
//    and returns false, and the program carries on. Connect new events the same way:
//        connect(button, &QToolButton::clicked, this, [this] { Guard([this] { ... }); });
//    A view reports what failed in its own events through its failed() signal.
#ifndef TAPERIX_UI_MAIN_WINDOW_H_
#define TAPERIX_UI_MAIN_WINDOW_H_

#include <QWidget>
#include <functional>
#include <memory>

#include "ui/document.h"
#include "ui/job_runner.h"
#include "ui/widgets/boxes.h"

class QDragEnterEvent;
class QDropEvent;

namespace taperix::ui {

class CommandBar;
class Commands;
class ListingView;
class Playback;
class ProgramListView;
class ProgramTextView;
class StatusView;
class WaveformView;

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
  // The user's commands, as the tool bar runs them.
  Commands& commands() { return *commands_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateViews();
  void LayOutViews();
  void SetUpTabOrder();
  void ConnectCommands();
  void ConnectViews();

  std::unique_ptr<BoxPresenter> own_presenter_;
  Boxes boxes_;
  Document document_;
  // After the document: a job still running when the window closes reads the document's tables,
  // so the runner (which waits for it) goes first.
  JobRunner jobs_;

  // The controls, outermost first.
  CommandBar* command_bar_ = nullptr;
  StatusView* status_ = nullptr;
  WaveformView* waveform_ = nullptr;
  ListingView* listing_ = nullptr;
  ProgramListView* program_list_ = nullptr;
  ProgramTextView* program_text_ = nullptr;

  Commands* commands_ = nullptr;
  Playback* playback_ = nullptr;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_MAIN_WINDOW_H_
