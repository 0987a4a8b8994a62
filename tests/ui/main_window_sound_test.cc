// The window without an audio output: opening, importing, viewing, analysing and scanning never
// depend on one. Registered twice, with a sound server and without one (PULSE_SERVER pointing
// nowhere); each case checks what its machine has.
#include <QAudioDevice>
#include <QListWidget>
#include <QMediaDevices>
#include <QTest>

#include "synth/tape_synth.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/tape_recordings.h"
#include "tests/ui/widgets/player_test_support.h"
#include "ui/status_panel.h"

using taperix::testing::AnalyseRecording;
using taperix::testing::MainWindowFixture;
using taperix::testing::ProgramCount;
using taperix::testing::ToQString;
using taperix::testing::Usable;
using taperix::ui::MediaPlayer;
using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

const QString kNoOutput = QStringLiteral("Kein Audiogerät für die Wiedergabe gefunden");

QString SelectionPanel(MainWindowFixture& f) {
  return f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kSelection));
}

bool HasOutput() { return !QMediaDevices::defaultAudioOutput().isNull(); }

}  // namespace

class MainWindowSoundTest : public QObject {
  Q_OBJECT

 private slots:
  void everythingButPlaybackWorksWithOrWithoutSound() {
    MainWindowFixture f;
    f.window().show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));  // Space is the window's shortcut
    const auto file = f.folder() / "program.wav";
    taperix::synth::WriteRecording(file, taperix::testing::kProgramBytes);
    f.window().commands().SetFileChooser(
        [&file](const auto&) { return std::optional<QString>(ToQString(file)); });

    QVERIFY(f.window().Guard([&] { f.window().commands().OpenRecording(); }));
    QVERIFY(f.presenter().boxes.empty());
    QVERIFY(f.controls().waveform->HasPicture());
    MediaPlayer& player = *f.controls().player;
    if (HasOutput()) {
      QVERIFY(player.IsOpen());
      QVERIFY(SelectionPanel(f).isEmpty());
      QVERIFY(!player.toolTip().contains(kNoOutput));
    } else {
      // Said once in the status bar; Play and Stop are off and their tool-tip says why.
      QCOMPARE(SelectionPanel(f), kNoOutput);
      QCOMPARE(Usable(player), QString());
      QCOMPARE(player.toolTip(), kNoOutput);
    }

    AnalyseRecording(f.window());
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.controls().program_text_view->toPlainText(), taperix::testing::kProgramText);
    f.window().commands().ScanRecording();
    QVERIFY(f.WaitIdle());
    QCOMPARE(ProgramCount(f.window()), 1);

    // A second recording: imported, and the status bar does not repeat itself.
    const auto stereo = f.folder() / "stereo.wav";
    taperix::testing::WriteSignal(stereo, taperix::testing::ProgramSignal(44100), 2, 1, 44100, {});
    QVERIFY(f.window().Guard([&] { f.window().commands().ImportFile(ToQString(stereo)); }));
    QVERIFY(f.WaitIdle());
    QVERIFY(f.presenter().boxes.empty());
    QCOMPARE(SelectionPanel(f), QStringLiteral("Kanal: 2"));
    AnalyseRecording(f.window());
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.controls().program_text_view->toPlainText(), taperix::testing::kProgramText);

    // Space asks for Play: without an output the status bar says why, and no box opens.
    QTest::keyClick(&f.window(), Qt::Key_Space);
    QVERIFY(f.presenter().boxes.empty());
    if (HasOutput()) {
      QVERIFY(QTest::qWaitFor([&] { return player.IsPlaying(); }, 10000));
      QTest::keyClick(&f.window(), Qt::Key_Space);
      QVERIFY(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 10000));
    } else {
      QCOMPARE(SelectionPanel(f), kNoOutput);
      QVERIFY(!player.IsPlaying());
    }
  }
};

QTEST_MAIN(MainWindowSoundTest)
#include "main_window_sound_test.moc"
