// Playback from the main window: the Open command prepares the player, its buttons reopen the
// chosen recording and play it. Runs on the real audio output.
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <optional>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/widgets/player_test_support.h"
#include "ui/main_window.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/open_dialog.h"

using taperix::testing::MainWindowFixture;
using taperix::testing::Usable;
using taperix::ui::BoxKind;
using taperix::ui::MediaPlayer;
using taperix::ui::OpenDialog;
using Button = MediaPlayer::Button;
using namespace std::chrono_literals;

namespace {

constexpr int kEndTimeoutMs = 15000;

}  // namespace

class MainWindowPlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void playBeforeAnyRecordingShowsTheDeviceError();
  void chosenRecordingPlaysAndStops();
  void openCommandEndsAPlaybackUnlessItRejectsTheFormat();

 private:
  // Runs the Open command as the user does, with the dialog answering name (cancel: nullopt).
  void RunOpenCommand(std::optional<QString> name);
  void Press(Button button) {
    QTest::mouseClick(fixture_->controls().player->ButtonWidget(button), Qt::LeftButton);
  }
  MediaPlayer& player() { return *fixture_->controls().player; }
  const std::vector<taperix::testing::RecordingPresenter::Box>& boxes() {
    return fixture_->presenter().boxes;
  }

  std::unique_ptr<MainWindowFixture> fixture_;
  QString first_;
  QString second_;
};

void MainWindowPlaybackTest::initTestCase() {
  const QString reason = taperix::testing::MissingAudioOutputReason();
  if (!reason.isEmpty()) QSKIP(qPrintable(reason));
}

void MainWindowPlaybackTest::init() {
  fixture_ = std::make_unique<MainWindowFixture>();
  fixture_->window().show();
  QVERIFY(boxes().empty());
  first_ = taperix::testing::WriteShortRecording(fixture_->folder() / "first.wav");
  second_ = taperix::testing::WriteShortRecording(fixture_->folder() / "second.wav");
}

void MainWindowPlaybackTest::cleanup() { fixture_.reset(); }

void MainWindowPlaybackTest::RunOpenCommand(std::optional<QString> name) {
  fixture_->window().commands().SetFileChooser([name](const OpenDialog&) { return name; });
  QTest::mouseClick(fixture_->controls().open_button, Qt::LeftButton);
}

void MainWindowPlaybackTest::playBeforeAnyRecordingShowsTheDeviceError() {
  QCOMPARE(player().objectName(), QStringLiteral("player"));
  QCOMPARE(player().geometry(), QRect(73, 2, 57, 22));
  QCOMPARE(Usable(player()), QString());
  Press(Button::kPlay);
  Press(Button::kStop);
  QVERIFY(boxes().empty());
  QVERIFY(!player().IsOpen());

  // The dialog cancelled on its first use: Play can be pressed although nothing was chosen.
  RunOpenCommand(std::nullopt);
  QVERIFY(boxes().empty());
  QCOMPARE(Usable(player()), QStringLiteral("Play"));

  Press(Button::kPlay);
  QCOMPARE(boxes().size(), 1u);
  QCOMPARE(boxes()[0].kind, BoxKind::kError);
  QCOMPARE(boxes()[0].text, QStringLiteral("Es wurde keine Datei zum Abspielen gewählt."));
  QVERIFY(!player().IsOpen());
  QCOMPARE(Usable(player()), QString());
}

void MainWindowPlaybackTest::chosenRecordingPlaysAndStops() {
  RunOpenCommand(first_);
  QCOMPARE(Usable(player()), QStringLiteral("Play"));
  QSignalSpy ended(&player(), &MediaPlayer::PlaybackEnded);

  Press(Button::kPlay);
  QVERIFY(player().IsPlaying());
  QCOMPARE(player().file_name(), first_);
  QCOMPARE(player().device_type(), MediaPlayer::DeviceType::kAutoSelect);
  QCOMPARE(Usable(player()), QStringLiteral("Stop"));
  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kEndTimeoutMs);
  QCOMPARE(Usable(player()), QStringLiteral("Play"));

  // Again, from the beginning.
  Press(Button::kPlay);
  QVERIFY(player().IsPlaying());
  QVERIFY(player().Position() < 300ms);
  QTRY_VERIFY_WITH_TIMEOUT(player().Position() > 300ms, kEndTimeoutMs);

  // Stop reopens the recording, starts it, and its own action stops it at once.
  Press(Button::kStop);
  QVERIFY(!player().IsPlaying());
  QVERIFY(player().IsOpen());
  QCOMPARE(Usable(player()), QStringLiteral("Play"));
  QVERIFY(player().Position() < 300ms);

  // A recording that has gone in the meantime: the device error, and nothing open.
  QVERIFY(QFile::remove(first_));
  Press(Button::kPlay);
  QCOMPARE(boxes().size(), 1u);
  QCOMPARE(boxes()[0].kind, BoxKind::kError);
  QVERIFY2(boxes()[0].text.contains(QStringLiteral("first.wav")), qPrintable(boxes()[0].text));
  QCOMPARE(Usable(player()), QString());
}

void MainWindowPlaybackTest::openCommandEndsAPlaybackUnlessItRejectsTheFormat() {
  const std::vector<std::uint8_t> samples(22050, 128);
  taperix::synth::WaveFormat sixteen_bits;
  sixteen_bits.bits_per_sample = 16;
  const QString wide = QString::fromStdString((fixture_->folder() / "wide.wav").string());
  taperix::synth::WriteFileBytes(wide.toStdString(),
                                 taperix::synth::MakeWaveFile(samples, sixteen_bits));

  RunOpenCommand(first_);
  Press(Button::kPlay);
  QVERIFY(player().IsPlaying());

  // A rejected format leaves the playback playing.
  RunOpenCommand(wide);
  QCOMPARE(boxes().size(), 1u);
  QCOMPARE(boxes()[0].kind, BoxKind::kMessage);
  QVERIFY(player().IsPlaying());
  QCOMPARE(Usable(player()), QStringLiteral("Stop"));

  // Another recording chosen: the playback ends, and the next Play plays the new one.
  RunOpenCommand(second_);
  QVERIFY(!player().IsPlaying());
  QCOMPARE(Usable(player()), QStringLiteral("Play"));
  Press(Button::kPlay);
  QVERIFY(player().IsPlaying());
  QCOMPARE(player().file_name(), second_);

  // Cancelling the dialog ends it too.
  RunOpenCommand(std::nullopt);
  QVERIFY(!player().IsPlaying());
  QCOMPARE(Usable(player()), QStringLiteral("Play"));
  QCOMPARE(boxes().size(), 1u);
}

QTEST_MAIN(MainWindowPlaybackTest)
#include "main_window_playback_test.moc"
