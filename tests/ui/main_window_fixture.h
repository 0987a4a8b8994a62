// A main window started in a scratch folder, with its boxes recorded instead of shown, and its
// controls found by objectName.
#ifndef TAPERIX_TESTS_UI_MAIN_WINDOW_FIXTURE_H_
#define TAPERIX_TESTS_UI_MAIN_WINDOW_FIXTURE_H_

#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QString>
#include <QTextEdit>
#include <QToolButton>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "tests/support/temp_dir.h"
#include "ui/commands/commands.h"
#include "ui/main_window.h"
#include "ui/views/listing_view.h"
#include "ui/views/program_text_view.h"
#include "ui/views/waveform_view.h"
#include "ui/widgets/boxes.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/panels.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/splitter.h"
#include "ui/widgets/status_bar.h"
#include "ui/widgets/wave_image.h"

namespace taperix::testing {

// Records every box and returns at once, as if the user had pressed OK.
class RecordingPresenter final : public ui::BoxPresenter {
 public:
  struct Box {
    ui::BoxKind kind;
    QString title;
    QString text;
  };

  void Present(ui::BoxKind kind, const QString& title, const QString& text,
               QWidget* /*owner*/) override {
    boxes.push_back(Box{kind, title, text});
  }

  std::vector<Box> boxes;
};

// The window's controls, each found by its objectName (a missing one stays null), so that the
// tests see the window as a user or a tool does, not its members.
struct WindowControls {
  explicit WindowControls(const ui::MainWindow& window);

  ui::ToolBar* tool_bar;
  QToolButton* blank_button;
  QToolButton* open_button;
  QToolButton* analyse_button;
  ui::MediaPlayer* player;
  ui::StatusBar* status_bar;
  ui::ScrollBar* waveform_scroll;
  ui::Panel* waveform_panel;
  ui::WaveformView* waveform_view;  // the same panel, as the view it is
  ui::Panel* trigger_panel;
  QSlider* trigger_slider;
  QLabel* trigger_label;
  ui::WaveImage* waveform;
  ui::Panel* zoom_panel;
  QSlider* zoom_slider;
  QLabel* zoom_label;
  ui::Splitter* waveform_splitter;
  ui::ListingView* listing_view;
  ui::Splitter* listing_splitter;
  ui::Panel* program_text_panel;
  ui::ProgramTextView* program_text_view;
};

// What the window shows and does, as its views and commands give it.
// The code listing's lines, in order.
QStringList ListingLines(const ui::MainWindow& window);
// A click on listing line `line` (0 is the header).
void SelectListingLine(const ui::MainWindow& window, int line);
// The selected byte's samples in the waveform view, if any, and where the view's last drawing
// started.
std::optional<ui::ByteSpan> SelectedByte(const ui::MainWindow& window);
std::int64_t ViewStart(const ui::MainWindow& window);
// How many programs the scan put into the document (0 when the programs are not a scan's).
int ProgramCount(const ui::MainWindow& window);
// The Analyse button's command, at the trigger level the waveform view shows.
void AnalyseRecording(ui::MainWindow& window);
// The Save button's command, over the program text as it stands.
void SaveAsRecording(ui::MainWindow& window);

// Which token tables the scratch folder's Daten folder holds: the small ones below, or copies of
// the shipped Daten folder (code.csv, Alpha.csv and Ascii.csv).
enum class Tables { kBoth, kCodeOnly, kNone, kShipped };

// The lines of the two token tables the fixture writes.
inline constexpr const char* kCodeTableText = "65,x,PRINT\n66,,GOTO\n43,,\n";
inline constexpr const char* kAlphaTableText = "65,,A\n66,,B\n43,,\n";

// Makes a scratch folder with the chosen tables, makes it the current directory, and creates the
// window there. Restores the current directory when it ends.
// Whether this process holds file open (through any of its descriptors): the window reads a
// recording only while it draws or decodes it.
bool IsOpenHere(const std::filesystem::path& file);

class MainWindowFixture {
 public:
  explicit MainWindowFixture(Tables tables = Tables::kBoth);
  ~MainWindowFixture();
  MainWindowFixture(const MainWindowFixture&) = delete;
  MainWindowFixture& operator=(const MainWindowFixture&) = delete;

  ui::MainWindow& window() { return *window_; }
  const WindowControls& controls() const { return *controls_; }
  const TempDir& folder() const { return folder_; }
  RecordingPresenter& presenter() { return presenter_; }
  // Lets events through until the window's background work (Analyse, Import, Scan) has ended and
  // its result is shown; false when it takes longer than a minute.
  bool WaitIdle();

 private:
  TempDir folder_;
  QString previous_dir_;
  RecordingPresenter presenter_;
  std::unique_ptr<ui::MainWindow> window_;
  std::unique_ptr<WindowControls> controls_;
};

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_MAIN_WINDOW_FIXTURE_H_
