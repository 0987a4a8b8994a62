/*
 * Builds the main window in a scratch folder and gives tests access to its controls by object
 * name. The fixture fills the folder with tables, makes it the current directory, creates the
 * window and then collects the controls, in that order. The helpers that start a command pass it
 * the values the controls hold at that moment, and WaitIdle then waits until the commands are no
 * longer busy.
 */
#include "tests/ui/main_window_fixture.h"

#include <QDir>
#include <QTest>
#include <filesystem>

namespace taperix::testing {

namespace {

// findChild matches both name and type and searches below direct children too. It gives null when
// nothing fits, so a wrong name shows up where the pointer is used.
template <typename Control>
Control* Find(const ui::MainWindow& window, const char* name) {
  return window.findChild<Control*>(QString::fromLatin1(name));
}

}  // namespace

// The pointers belong to the window and are valid only while it lives. The name waveform_panel is
// looked up twice, once as Panel and once as WaveformView.
WindowControls::WindowControls(const ui::MainWindow& window)
    : tool_bar(Find<ui::ToolBar>(window, "tool_bar")),
      blank_button(Find<QToolButton>(window, "blank_button")),
      open_button(Find<QToolButton>(window, "open_button")),
      analyse_button(Find<QToolButton>(window, "analyse_button")),
      player(Find<ui::MediaPlayer>(window, "player")),
      status_bar(Find<ui::StatusBar>(window, "status_bar")),
      waveform_scroll(Find<ui::ScrollBar>(window, "waveform_scroll")),
      waveform_panel(Find<ui::Panel>(window, "waveform_panel")),
      waveform_view(Find<ui::WaveformView>(window, "waveform_panel")),
      trigger_panel(Find<ui::Panel>(window, "trigger_panel")),
      trigger_slider(Find<QSlider>(window, "trigger_slider")),
      trigger_label(Find<QLabel>(window, "trigger_label")),
      waveform(Find<ui::WaveImage>(window, "waveform")),
      zoom_panel(Find<ui::Panel>(window, "zoom_panel")),
      zoom_slider(Find<QSlider>(window, "zoom_slider")),
      zoom_label(Find<QLabel>(window, "zoom_label")),
      waveform_splitter(Find<ui::Splitter>(window, "waveform_splitter")),
      listing_view(Find<ui::ListingView>(window, "listing_view")),
      listing_splitter(Find<ui::Splitter>(window, "listing_splitter")),
      program_text_panel(Find<ui::Panel>(window, "program_text_panel")),
      program_text_view(Find<ui::ProgramTextView>(window, "program_text_view")) {}

QStringList ListingLines(const ui::MainWindow& window) {
  return Find<ui::ListingView>(window, "listing_view")->Lines();
}

void SelectListingLine(const ui::MainWindow& window, int line) {
  Find<ui::ListingView>(window, "listing_view")->SelectLine(line);
}

std::optional<ui::ByteSpan> SelectedByte(const ui::MainWindow& window) {
  return Find<ui::WaveformView>(window, "waveform_panel")->SelectedByte();
}

std::int64_t ViewStart(const ui::MainWindow& window) {
  return Find<ui::WaveformView>(window, "waveform_panel")->ViewStart();
}

// Programs count only when they came from a scan; for another source the result is 0, whatever
// programs() holds.
int ProgramCount(const ui::MainWindow& window) {
  const ui::Document& document = window.document();
  return document.source() == ui::ProgramSource::kScan
             ? static_cast<int>(document.programs().size())
             : 0;
}

void AnalyseRecording(ui::MainWindow& window) {
  window.commands().AnalyseRecording(
      Find<ui::WaveformView>(window, "waveform_panel")->trigger_level());
}

void SaveAsRecording(ui::MainWindow& window) {
  window.commands().SaveAsRecording(
      Find<ui::ProgramTextView>(window, "program_text_view")->toPlainText());
}

MainWindowFixture::MainWindowFixture(Tables tables) : previous_dir_(QDir::currentPath()) {
  std::filesystem::create_directory(folder_ / "Daten");
  if (tables == Tables::kBoth || tables == Tables::kCodeOnly)
    folder_.Write("Daten/code.csv", std::string_view(kCodeTableText));
  if (tables == Tables::kBoth) folder_.Write("Daten/Alpha.csv", std::string_view(kAlphaTableText));
  if (tables == Tables::kShipped) {
    for (const char* table : {"code.csv", "Alpha.csv", "Ascii.csv"}) {
      std::filesystem::copy_file(std::filesystem::path(TAPERIX_DATEN_DIR) / table,
                                 folder_ / "Daten" / table);
    }
  }
  QDir::setCurrent(QString::fromStdString(folder_.path().string()));
  window_ = std::make_unique<ui::MainWindow>(&presenter_);
  controls_ = std::make_unique<WindowControls>(*window_);
}

bool IsOpenHere(const std::filesystem::path& file) {
  std::error_code error;
  // Each open descriptor of this process is a link under /proc/self/fd. equivalent compares the
  // files themselves, so another spelling of the path matches too; the links of pipes and sockets
  // name no real file and are passed over.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && std::filesystem::equivalent(target, file, error)) return true;
  }
  return false;
}

bool MainWindowFixture::WaitIdle() {
  // Runs the event loop while it waits, and gives false when the commands are still busy after 60
  // seconds.
  return QTest::qWaitFor([this] { return !window_->commands().Busy(); }, 60000);
}

MainWindowFixture::~MainWindowFixture() {
  // The controls point into the window, so they go first; the window goes before the current
  // directory is changed back.
  controls_.reset();
  window_.reset();
  QDir::setCurrent(previous_dir_);
}

}  // namespace taperix::testing
