// The window side of the Analyse command: listing, status panel 6 and the program text.
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/status_panel.h"
#include "ui/widgets/status_bar.h"
#include "wave/wave_header.h"

using taperix::testing::AnalyseRecording;
using taperix::testing::ListingLines;
using taperix::testing::MainWindowFixture;
using taperix::testing::WindowControls;
using taperix::ui::MainWindow;

using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

const QString kHeaderLine = QStringLiteral("Step: Bin      Hex Code");

// Eight leading steps (the last one not 0, so that the program text is built), then a program
// with escapes into the alphabet table and back, then the end marker 255, 0 at steps 9 and 10.
const std::vector<std::uint8_t> kBytes{0x10, 0,  0,  0,  0,  0,  0,  1,  // steps -7..0
                                       65,   66, 65, 43, 65, 43, 66, 65, 255, 0};

// What the fixture's tables make of kBytes.
const QString kProgramText = QStringLiteral("PRINT \nGOTO PRINT \nA GOTO PRINT \n");

// Chooses the recording through the Open command, as the user does. The boxes it may show (the
// player's, on a machine without an audio output) are no concern of the Analyse command.
void ChooseRecording(MainWindowFixture& fixture, const std::filesystem::path& file_name) {
  const QString chosen = QString::fromStdString(file_name.string());
  // The path is captured by value, so the chooser stays usable after this function has returned.
  fixture.window().commands().SetFileChooser(
      [chosen](const auto&) { return std::optional<QString>(chosen); });
  fixture.window().commands().OpenRecording();
  // Cleared last, so that a test finding boxes empty afterwards speaks for the analysis alone.
  fixture.presenter().boxes.clear();
}

}  // namespace

// Each test has its own window and scratch folder. The analysis may still be running when the
// click or AnalyseRecording returns, so results are read only after WaitIdle; its false after a
// timeout fails the test at that line instead of leaving half-finished results to compare.
class MainWindowAnalyseTest : public QObject {
  Q_OBJECT

 private slots:
  void analyseFillsListingPanelAndText() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    const auto file_name = fixture.folder() / "program.wav";
    taperix::synth::WriteRecording(file_name, kBytes);
    ChooseRecording(fixture, file_name);
    // Analyse shows no progress: the selection panel keeps what Open left (empty, or that there
    // is no audio output).
    const QString selection_panel =
        controls.status_bar->PanelText(PanelIndex(StatusPanel::kSelection));

    QTest::mouseClick(controls.analyse_button, Qt::LeftButton);
    QVERIFY(fixture.WaitIdle());

    const QStringList lines = ListingLines(window);
    // 18 steps: -7 to 0 from the eight leading bytes, 1 to 10 from the program with its end
    // marker.
    QCOMPARE(lines.size(), 1 + 18);
    QCOMPARE(lines.front(), kHeaderLine);
    QCOMPARE(lines[1], QStringLiteral(" -7 : 00010000  10 "));
    // Step 1 is 65, 41 in hex, looked up in the code table; the same byte at step 5 gives A,
    // because the 43 at step 4 has switched to the alphabet table.
    QCOMPARE(lines[9], QStringLiteral("  1 : 01000001  41 PRINT"));
    QCOMPARE(lines[12], QStringLiteral("  4 : 00101011  2B "));
    QCOMPARE(lines[13], QStringLiteral("  5 : 01000001  41 A"));
    QCOMPARE(lines[18], QStringLiteral(" 10 : 00000000   0 "));
    QCOMPARE(controls.program_text_view->toPlainText(), kProgramText);

    // The trigger point lies where the lead-in starts, right after the leading silence.
    const QString panel = controls.status_bar->PanelText(PanelIndex(StatusPanel::kTriggerStart));
    QVERIFY2(panel.startsWith(QStringLiteral("TriggerStartPos : ")), qPrintable(panel));
    // The number starts after the 18 characters of the prefix checked above; text that is no
    // number would give 0 and fail the range below.
    const int trigger_start = panel.mid(18).toInt();
    // 0.1 * 11025 is 1102.5, cut to 1102 by the cast, so silence_end is 1146 and the last position
    // accepted is 1150.
    const int silence_end = 44 + static_cast<int>(0.1 * 11025);
    QVERIFY2(trigger_start >= silence_end && trigger_start < silence_end + 5, qPrintable(panel));
    QCOMPARE(controls.status_bar->PanelText(PanelIndex(StatusPanel::kSelection)), selection_panel);
    QVERIFY(fixture.presenter().boxes.empty());
    // The table stored with step 4 is the one its 43 switches to, 1 for the alphabet; the 43 at
    // step 6 switches back, so the state ends on table 0.
    QCOMPARE(window.document().analysis().steps[4].table, 1);
    QCOMPARE(window.document().analysis().table, 0);
  }

  void analyseAfterTheOpenCommand() {
    // The whole road a user takes: Open chooses the recording, which enables Analyse.
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    const auto file_name = fixture.folder() / "program.wav";
    taperix::synth::WriteRecording(file_name, kBytes);
    const QString chosen = QString::fromStdString(file_name.string());
    window.commands().SetFileChooser(
        [chosen](const auto&) { return std::optional<QString>(chosen); });
    // No recording is open yet. Open must be what enables the button, as a click on a disabled one
    // would do nothing.
    QVERIFY(!controls.analyse_button->isEnabled());
    QTest::mouseClick(controls.open_button, Qt::LeftButton);
    QVERIFY(controls.analyse_button->isEnabled());
    QCOMPARE(window.windowTitle(), QStringLiteral("Taperix ") + chosen);
    QTest::mouseClick(controls.analyse_button, Qt::LeftButton);
    QVERIFY(fixture.WaitIdle());
    QCOMPARE(ListingLines(window).size(), 1 + 18);
    QCOMPARE(controls.program_text_view->toPlainText(), kProgramText);
  }

  void triggerLevelComesFromTheTrackBar() {
    // A signal 40 away from the mid level never reaches a trigger level of 100.
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    const auto file_name = fixture.folder() / "program.wav";
    taperix::synth::SynthOptions quiet;
    quiet.amplitude = 40;
    taperix::synth::WriteRecording(file_name, kBytes, quiet);
    ChooseRecording(fixture, file_name);
    // The slider has to be moved before AnalyseRecording, which passes on the trigger level the
    // waveform view holds at that moment. The -1 below means that no trigger point was found.
    controls.trigger_slider->setValue(100);
    AnalyseRecording(window);
    QVERIFY(fixture.WaitIdle());
    QCOMPARE(controls.status_bar->PanelText(PanelIndex(StatusPanel::kTriggerStart)),
             QStringLiteral("TriggerStartPos : -1"));
  }

  void leadInNotFoundEmptiesTheProgramText() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    const auto file_name = fixture.folder() / "silence.wav";
    // All 4000 samples stay at 128, the mid level of 8-bit sound, so the file can be read but
    // holds no lead-in.
    taperix::synth::WriteFileBytes(
        file_name, taperix::synth::MakeWaveFile(
                       std::vector<std::uint8_t>(4000, static_cast<std::uint8_t>(128))));
    ChooseRecording(fixture, file_name);
    // Put in after Open, so that clearing it can only be the work of the analysis.
    controls.program_text_view->setPlainText(QStringLiteral("an earlier program"));
    AnalyseRecording(window);
    QVERIFY(fixture.WaitIdle());
    QCOMPARE(ListingLines(window), QStringList{kHeaderLine});
    QVERIFY(controls.program_text_view->toPlainText().isEmpty());
    QVERIFY(controls.status_bar->PanelText(PanelIndex(StatusPanel::kTriggerStart))
                .startsWith(QStringLiteral("TriggerStartPos : ")));
  }

  void missingFileLeavesOnlyTheHeaderLine_data() {
    QTest::addColumn<bool>("vanished");
    QTest::newRow("nothing chosen") << false;
    QTest::newRow("file deleted after Open") << true;
  }
  void missingFileLeavesOnlyTheHeaderLine() {
    QFETCH(bool, vanished);
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    if (vanished) {
      // An analysis of the file while it was there leaves a state of its own to keep.
      const auto file_name = fixture.folder() / "gone.wav";
      taperix::synth::WriteRecording(file_name, kBytes);
      ChooseRecording(fixture, file_name);
      AnalyseRecording(window);
      QVERIFY(fixture.WaitIdle());
      std::filesystem::remove(file_name);
    }
    // Planted after the first analysis, which would have overwritten them. The second run replaces
    // the listing but has to leave the program text and the panel's 77 as they are.
    controls.listing_view->setPlainText(QStringLiteral("old line 1\nold line 2"));
    controls.program_text_view->setPlainText(QStringLiteral("old text"));
    controls.status_bar->SetPanelText(PanelIndex(StatusPanel::kTriggerStart),
                                      QStringLiteral("TriggerStartPos : 77"));
    // A copy, because the next analysis works on the document's own state; with a reference the
    // checks below would compare that state with itself.
    const taperix::faithful_decoder::AnalyseState before = window.document().analysis();
    // Shows that the two rows start from different states: 65 is step 1 of kBytes, left by the
    // first analysis, and 0 is the untouched state of a new window.
    QCOMPARE(before.steps[1].code, vanished ? 65 : 0);

    AnalyseRecording(window);
    QVERIFY(fixture.WaitIdle());

    QCOMPARE(ListingLines(window), QStringList{kHeaderLine});
    QCOMPARE(controls.program_text_view->toPlainText(), QStringLiteral("old text"));
    QCOMPARE(controls.status_bar->PanelText(PanelIndex(StatusPanel::kTriggerStart)),
             QStringLiteral("TriggerStartPos : 77"));
    const taperix::faithful_decoder::AnalyseState& after = window.document().analysis();
    for (int step = taperix::faithful_decoder::StepTable::kFirstStep; step <= taperix::faithful_decoder::StepTable::kLastStep; ++step) {
      // The step number serves as the failure message, as the loop would otherwise not tell which
      // step changed.
      QVERIFY2(after.steps[step] == before.steps[step], qPrintable(QString::number(step)));
    }
    QVERIFY(after.count_window == before.count_window);
    QCOMPARE(after.table, before.table);
    QVERIFY(fixture.presenter().boxes.empty());
  }

  void programTextKeptWhenStepZeroIsZero() {
    MainWindowFixture fixture;
    MainWindow& window = fixture.window();
    const WindowControls& controls = fixture.controls();
    const auto file_name = fixture.folder() / "zero.wav";
    std::vector<std::uint8_t> bytes = kBytes;
    // The bytes start at step -7, so index 7 is step 0. A 0 there holds back the program text
    // alone: the listing still shows all 18 steps.
    bytes[7] = 0;  // step 0
    taperix::synth::WriteRecording(file_name, bytes);
    ChooseRecording(fixture, file_name);
    controls.program_text_view->setPlainText(QStringLiteral("kept"));
    AnalyseRecording(window);
    QVERIFY(fixture.WaitIdle());
    QCOMPARE(ListingLines(window).size(), 1 + 18);
    QCOMPARE(controls.program_text_view->toPlainText(), QStringLiteral("kept"));
  }
};

QTEST_MAIN(MainWindowAnalyseTest)
#include "main_window_analyse_test.moc"
