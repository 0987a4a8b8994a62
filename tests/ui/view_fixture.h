// Helpers shared by the waveform view's and the Open command's window tests.
#ifndef TAPERIX_TESTS_UI_VIEW_FIXTURE_H_
#define TAPERIX_TESTS_UI_VIEW_FIXTURE_H_

#include <QImage>
#include <QString>
#include <QTest>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/main_window.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/open_dialog.h"

namespace taperix::testing {

inline constexpr QRgb kBlack = 0xFF000000u;
inline constexpr QRgb kRed = 0xFFFF0000u;
inline constexpr QRgb kWhite = 0xFFFFFFFFu;

// A shown window whose open dialog answers from a queue (std::nullopt: the user cancels) and
// remembers the folder and filter it was shown with.
class ViewFixture {
 public:
  ViewFixture() {
    // Shown, so that the controls have their laid-out sizes.
    window().show();
    if (!QTest::qWaitForWindowExposed(&window())) qWarning("the window was not shown");
    window().commands().SetFileChooser([this](const ui::OpenDialog& dialog) {
      shown_dirs.push_back(dialog.InitialDir());
      shown_filters.push_back(dialog.Filter());
      std::optional<QString> answer = answers.empty() ? std::nullopt : answers.front();
      if (!answers.empty()) answers.pop_front();
      return answer;
    });
  }

  ui::MainWindow& window() { return fixture_.window(); }
  const WindowControls& controls() const { return fixture_.controls(); }
  const TempDir& folder() const { return fixture_.folder(); }
  std::vector<RecordingPresenter::Box>& boxes() { return fixture_.presenter().boxes; }

  // Writes a recording file below the scratch folder and returns its name as the dialog gives it.
  QString Write(const char* name, std::span<const std::uint8_t> samples,
                const synth::WaveFormat& format = {}) {
    const std::vector<std::uint8_t> bytes = synth::MakeWaveFile(samples, format);
    return QString::fromStdString(
        folder().Write(name, std::span<const std::uint8_t>(bytes)).string());
  }

  // Runs the Open command as a click does, with the dialog answering answer.
  bool Open(std::optional<QString> answer) {
    answers.push_back(std::move(answer));
    return window().Guard([this] { window().commands().OpenRecording(); });
  }

  // The boxes of one kind.
  std::vector<QString> Texts(ui::BoxKind kind) {
    std::vector<QString> texts;
    for (const auto& box : boxes()) {
      if (box.kind == kind) texts.push_back(box.text);
    }
    return texts;
  }

  // At the end of the Open command: the player is on the wave-audio output and open; on a machine
  // without an audio output it is disabled instead and says why in its tool-tip. No box either way.
  bool PlayerPrepared() {
    const ui::MediaPlayer& player = *controls().player;
    if (!Texts(ui::BoxKind::kError).empty()) return false;
    if (player.device_type() != ui::MediaPlayer::DeviceType::kWaveAudio) return false;
    if (player.IsOpen()) return true;
    return !player.IsUsable(ui::MediaPlayer::Button::kPlay) &&
           !player.IsUsable(ui::MediaPlayer::Button::kStop) &&
           player.toolTip().startsWith(QStringLiteral("Kein Audiogerät"));
  }

  QRgb Pixel(int x, int y) { return controls().waveform->Picture().pixel(x, y); }

  std::deque<std::optional<QString>> answers;
  std::vector<QString> shown_dirs;
  std::vector<QString> shown_filters;

 private:
  MainWindowFixture fixture_;
};

// n samples of the mid level.
inline std::vector<std::uint8_t> Flat(std::size_t n) { return std::vector<std::uint8_t>(n, 128); }

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_VIEW_FIXTURE_H_
