// Helpers shared by the waveform view's and the Open command's window tests.
#ifndef TAPERIX_TESTS_UI_VIEW_VIEW_TEST_SUPPORT_H_
#define TAPERIX_TESTS_UI_VIEW_VIEW_TEST_SUPPORT_H_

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
#include "tests/ui/form_fixture.h"
#include "ui/media_player.h"
#include "ui/tform1.h"

namespace taperix::testing {

inline constexpr QRgb kBlack = 0xFF000000u;
inline constexpr QRgb kRed = 0xFFFF0000u;
inline constexpr QRgb kWhite = 0xFFFFFFFFu;

// A form whose open dialog answers from a queue (std::nullopt: the user cancels) and remembers
// the folder and filter it was shown with.
class ViewFixture {
 public:
  ViewFixture() {
    // Shown, so that the controls have their laid-out sizes.
    form().show();
    if (!QTest::qWaitForWindowExposed(&form())) qWarning("the window was not shown");
    form().OpenDialog1.SetChooser([this](const ui::OpenDialog& dialog) {
      shown_dirs.push_back(dialog.InitialDir());
      shown_filters.push_back(dialog.Filter());
      std::optional<QString> answer = answers.empty() ? std::nullopt : answers.front();
      if (!answers.empty()) answers.pop_front();
      return answer;
    });
  }

  ui::TForm1& form() { return fixture_.form(); }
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
    return form().Guard([this] { form().Button1Click(); });
  }

  // The boxes of one kind.
  std::vector<QString> Texts(ui::BoxKind kind) {
    std::vector<QString> texts;
    for (const auto& box : boxes()) {
      if (box.kind == kind) texts.push_back(box.text);
    }
    return texts;
  }

  // After step 8 of the Open command: the player is on the wave-audio output, and it is open
  // unless the machine has no audio output, which the one error box then reports.
  bool PlayerPrepared() {
    const ui::MediaPlayer& player = *form().MediaPlayer1;
    const std::size_t errors = Texts(ui::BoxKind::kError).size();
    return player.device_type() == ui::MediaPlayer::DeviceType::kWaveAudio &&
           (player.IsOpen() ? errors == 0 : errors == 1);
  }

  QRgb Pixel(int x, int y) { return form().Image1->Picture().pixel(x, y); }

  std::deque<std::optional<QString>> answers;
  std::vector<QString> shown_dirs;
  std::vector<QString> shown_filters;

 private:
  FormFixture fixture_;
};

// n samples of the mid level.
inline std::vector<std::uint8_t> Flat(std::size_t n) { return std::vector<std::uint8_t>(n, 128); }

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_VIEW_VIEW_TEST_SUPPORT_H_
