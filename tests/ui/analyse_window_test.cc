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
#include "tests/ui/form_fixture.h"
#include "ui/status_bar.h"
#include "wave/wave_header.h"

using taperix::testing::FormFixture;
using taperix::ui::TForm1;

namespace {

const QString kHeaderLine = QStringLiteral("Step: Bin      Hex Code");

// Eight leading steps (the last one not 0, so that the program text is built), then a program
// with escapes into the alphabet table and back, then the end marker 255, 0 at steps 9 and 10.
const std::vector<std::uint8_t> kBytes{0x10, 0,  0,  0,  0,  0,  0,  1,  // steps -7..0
                                       65,   66, 65, 43, 65, 43, 66, 65, 255, 0};

// What the fixture's tables make of kBytes.
const QString kProgramText = QStringLiteral("PRINT \nGOTO PRINT \nA GOTO PRINT \n");

// Opens the recording the way the Open command leaves things: dialog name and header.
void ChooseRecording(TForm1& form, const std::filesystem::path& file_name) {
  form.SetDialogFileName(QString::fromStdString(file_name.string()));
  form.wave_header = taperix::ReadWaveHeader(file_name);
  // A disabled button ignores mouse clicks, so a test that clicks it without going through Open
  // needs it enabled here.
  form.SpeedButton3->setEnabled(true);
}

}  // namespace

// Each test builds its own fixture, so no form state or scratch folder carries over to the next.
// Results are checked straight after the click or Button2Click, with no waiting, so the analysis
// must have finished when that call returns.
class AnalyseWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void analyseFillsListingPanelAndText() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    const auto file_name = fixture.folder() / "program.wav";
    taperix::synth::WriteRecording(file_name, kBytes);
    ChooseRecording(form, file_name);

    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);

    const QStringList lines = form.Memo2Lines();
    // The header, the 8 leading steps -7 to 0 and the 10 program steps, end marker included.
    QCOMPARE(lines.size(), 1 + 18);
    QCOMPARE(lines.front(), kHeaderLine);
    QCOMPARE(lines[1], QStringLiteral(" -7 : 00010000  10 "));
    QCOMPARE(lines[9], QStringLiteral("  1 : 01000001  41 PRINT"));
    QCOMPARE(lines[12], QStringLiteral("  4 : 00101011  2B "));
    QCOMPARE(lines[13], QStringLiteral("  5 : 01000001  41 A"));
    QCOMPARE(lines[18], QStringLiteral(" 10 : 00000000   0 "));
    QCOMPARE(form.RichEdit1->toPlainText(), kProgramText);

    // The trigger point lies where the lead-in starts, right after the leading silence.
    const QString panel = form.StatusBar1->PanelText(6);
    QVERIFY2(panel.startsWith(QStringLiteral("TriggerStartPos : ")), qPrintable(panel));
    // The prefix checked above is 18 characters long; toInt yields 0 for text that is no number,
    // which the range below rejects.
    const int trigger_start = panel.mid(18).toInt();
    // 0.1 * 11025 is 1102.5 and the cast drops the half, so silence_end is 1146 and positions 1146
    // to 1150 pass.
    const int silence_end = 44 + static_cast<int>(0.1 * 11025);
    QVERIFY2(trigger_start >= silence_end && trigger_start < silence_end + 5, qPrintable(panel));
    QVERIFY(form.StatusBar1->PanelText(5).isEmpty());
    QVERIFY(fixture.presenter().boxes.empty());
    // Step 4 holds the first 43 and already carries table 1, so 65 at step 5 reads A instead of
    // PRINT. The second 43, at step 6, switches back, which leaves table 0 at the end.
    QCOMPARE(form.AnalyseState.steps[4].table, 1);
    QCOMPARE(form.AnalyseState.table, 0);
  }

  void analyseAfterTheOpenCommand() {
    // The whole road a user takes: Open chooses the recording, which enables Analyse.
    FormFixture fixture;
    TForm1& form = fixture.form();
    const auto file_name = fixture.folder() / "program.wav";
    taperix::synth::WriteRecording(file_name, kBytes);
    const QString chosen = QString::fromStdString(file_name.string());
    // Stands in for the user's choice in the dialog. The path is captured by value, as the chooser
    // is called later, from the click on SpeedButton2.
    form.OpenDialog1.SetChooser([chosen](const auto&) { return std::optional<QString>(chosen); });
    QVERIFY(!form.SpeedButton3->isEnabled());
    QTest::mouseClick(form.SpeedButton2, Qt::LeftButton);
    QVERIFY(form.SpeedButton3->isEnabled());
    QCOMPARE(form.windowTitle(), QStringLiteral("Taperix ") + chosen);
    QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
    QCOMPARE(form.Memo2Lines().size(), 1 + 18);
    QCOMPARE(form.RichEdit1->toPlainText(), kProgramText);
  }

  void triggerLevelComesFromTheTrackBar() {
    // A signal 40 away from the mid level never reaches a trigger level of 100.
    FormFixture fixture;
    TForm1& form = fixture.form();
    const auto file_name = fixture.folder() / "program.wav";
    taperix::synth::SynthOptions quiet;
    quiet.amplitude = 40;
    taperix::synth::WriteRecording(file_name, kBytes, quiet);
    ChooseRecording(form, file_name);
    // Set before the analysis runs, which takes its level from this control; the -1 checked below
    // is what the panel shows when no trigger point is found.
    form.Trigger->setValue(100);
    form.Button2Click();
    QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("TriggerStartPos : -1"));
  }

  void leadInNotFoundEmptiesTheProgramText() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    const auto file_name = fixture.folder() / "silence.wav";
    // 4000 samples at 128, the mid level of 8-bit sound, hold no signal at all, so no lead-in can
    // be found.
    taperix::synth::WriteFileBytes(
        file_name, taperix::synth::MakeWaveFile(
                       std::vector<std::uint8_t>(4000, static_cast<std::uint8_t>(128))));
    ChooseRecording(form, file_name);
    form.RichEdit1->setPlainText(QStringLiteral("an earlier program"));
    form.Button2Click();
    QCOMPARE(form.Memo2Lines(), QStringList{kHeaderLine});
    // Unlike a missing file, a readable recording without a lead-in clears the text of the earlier
    // program.
    QVERIFY(form.RichEdit1->toPlainText().isEmpty());
    QVERIFY(form.StatusBar1->PanelText(6).startsWith(QStringLiteral("TriggerStartPos : ")));
  }

  void missingFileLeavesOnlyTheHeaderLine_data() {
    QTest::addColumn<bool>("vanished");
    QTest::newRow("nothing chosen") << false;
    QTest::newRow("file deleted after Open") << true;
  }
  void missingFileLeavesOnlyTheHeaderLine() {
    QFETCH(bool, vanished);
    FormFixture fixture;
    TForm1& form = fixture.form();
    if (vanished) {
      const auto file_name = fixture.folder() / "gone.wav";
      taperix::synth::WriteRecording(file_name, kBytes);
      ChooseRecording(form, file_name);
      std::filesystem::remove(file_name);
    }
    // Marks planted to be found again, such as code 9 at step 0, where an analysis of kBytes would
    // put 1. They show that a run without a file resets the listing and leaves the text, the panel
    // and the analysis state alone.
    form.Memo2->setPlainText(QStringLiteral("old line 1\nold line 2"));
    form.RichEdit1->setPlainText(QStringLiteral("old text"));
    form.StatusBar1->SetPanelText(6, QStringLiteral("TriggerStartPos : 77"));
    form.AnalyseState.steps[0].code = 9;
    form.AnalyseState.count_window.cycles = 123;
    const auto table_sel = form.AnalyseState.table;

    form.Button2Click();

    QCOMPARE(form.Memo2Lines(), QStringList{kHeaderLine});
    QCOMPARE(form.RichEdit1->toPlainText(), QStringLiteral("old text"));
    QCOMPARE(form.StatusBar1->PanelText(6), QStringLiteral("TriggerStartPos : 77"));
    QCOMPARE(form.AnalyseState.steps[0].code, 9);
    QCOMPARE(form.AnalyseState.count_window.cycles, 123);
    QCOMPARE(form.AnalyseState.table, table_sel);
    QVERIFY(fixture.presenter().boxes.empty());
  }

  void programTextKeptWhenStepZeroIsZero() {
    FormFixture fixture;
    TForm1& form = fixture.form();
    const auto file_name = fixture.folder() / "zero.wav";
    std::vector<std::uint8_t> bytes = kBytes;
    // Step -7 is at index 0, so step 0 is at index 7. With 0 there the listing still gets its 18
    // steps, but the program text is not rebuilt.
    bytes[7] = 0;  // step 0
    taperix::synth::WriteRecording(file_name, bytes);
    ChooseRecording(form, file_name);
    form.RichEdit1->setPlainText(QStringLiteral("kept"));
    form.Button2Click();
    QCOMPARE(form.Memo2Lines().size(), 1 + 18);
    QCOMPARE(form.RichEdit1->toPlainText(), QStringLiteral("kept"));
  }
};

QTEST_MAIN(AnalyseWindowTest)
#include "analyse_window_test.moc"
