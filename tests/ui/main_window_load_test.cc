// "In den Rechner laden": the program text encoded with the encoder's options and the level the
// dialog offers, played through the real sound server's null sink and recorded from its monitor
// (parec), scans back to the codes the encoder wrote: a round trip through a real sound server.
// Stop ends a playback early; without a sound output the dialog says so and the window carries on.
// The guide says only what the machines' documentation says.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "scan/scan_file.h"
#include "encoder/program_encoder.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/sound_server.h"
#include "tests/ui/tape_recordings.h"
#include "tests/ui/widgets/player_test_support.h"
#include "ui/calculator_load_dialog.h"
#include "ui/command_bar.h"
#include "ui/file_name_dialog.h"

using taperix::testing::MainWindowFixture;
using taperix::testing::ToQString;
using taperix::ui::CalculatorLoadDialog;
using taperix::ui::FileNameDialog;

namespace {

constexpr int kLongWaitMs = 60000;
// In the fixture's tables.
const QString kProgramText = QStringLiteral("PRINT \nGOTO PRINT GOTO GOTO \n");

// Opens the dialog as the user does: the program text, the Load button, the name dialog accepted
// with name (empty: as it stands).
CalculatorLoadDialog* OpenLoadDialog(MainWindowFixture& f, const QString& text,
                                     const QString& name) {
  f.controls().program_text_view->setPlainText(text);
  f.window().commands().SetNameChooser([name](FileNameDialog& dialog) {
    if (!name.isEmpty()) dialog.SetName(name);
    dialog.accept();
    return dialog.result() == QDialog::Accepted;
  });
  auto* bar = f.window().findChild<taperix::ui::CommandBar*>(QStringLiteral("tool_bar"));
  QTest::mouseClick(bar->load_button(), Qt::LeftButton);
  return f.window().findChild<CalculatorLoadDialog*>(QStringLiteral("calculator_load_dialog"));
}

std::vector<std::uint8_t> CodesOf(const taperix::scan::ScannedProgram& program) {
  std::vector<std::uint8_t> codes;
  for (const auto& byte : program.program.bytes) codes.push_back(byte.code);
  return codes;
}

}  // namespace

class MainWindowLoadTest : public QObject {
  Q_OBJECT

 private slots:
  void guideSaysOnlyWhatTheDocumentationSays() {
    const QString guide = taperix::ui::CalculatorLoadGuide();
    // The interfaces and the key the documentation names; plainly what it does not say.
    QVERIFY(guide.contains(QStringLiteral("FA-1 oder FA-2")));
    QVERIFY(guide.contains(QStringLiteral("LOAD")));
    QVERIFY(guide.contains(QStringLiteral("sagen aber nicht")));
    const QString help = taperix::ui::CalculatorLoadLevelHelp();
    QVERIFY(help.contains(QStringLiteral("zu leises")));
    QVERIFY(help.contains(QStringLiteral("zu lautes")));
    QVERIFY(help.contains(QStringLiteral("Allgemein gilt")));
  }

  void badTextOpensNoDialog() {
    MainWindowFixture f;
    f.window().show();
    QVERIFY(OpenLoadDialog(f, QStringLiteral("PRINT NOSUCH\n"), QStringLiteral("A")) == nullptr);
    QCOMPARE(f.presenter().boxes.size(), 1u);
    QVERIFY(f.presenter().boxes[0].text.startsWith(QStringLiteral("Zeile 1, Spalte 7")));
  }

  void playedIntoTheSinkScansBackToTheSameCodes() {
    const QString reason = taperix::testing::MissingSoundServerReason();
    if (!reason.isEmpty()) QSKIP(qPrintable(reason));
    MainWindowFixture f;
    f.window().show();
    CalculatorLoadDialog* dialog = OpenLoadDialog(f, kProgramText, QString());
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->level_box()->value(), 100);  // the encoder's own level
    dialog->level_box()->setValue(80);

    const auto recorded = f.folder() / "monitor.wav";
    const std::unique_ptr<QProcess> parec =
        taperix::testing::StartRecordingMonitor(ToQString(recorded));
    QTest::qWait(300);
    int progress_seen = -1;
    connect(dialog->progress_bar(), &QProgressBar::valueChanged, this, [&](int value) {
      if (value > 0 && value < 100) progress_seen = value;
    });
    QTest::mouseClick(dialog->play_button(), Qt::LeftButton);
    QCOMPARE(dialog->state_label()->text(), QStringLiteral("Wird abgespielt …"));
    QVERIFY(dialog->stop_button()->isEnabled());
    QVERIFY(QTest::qWaitFor(
        [&] { return dialog->state_label()->text() == QStringLiteral("Ganz abgespielt"); },
        kLongWaitMs));
    QTest::qWait(500);
    parec->terminate();
    QVERIFY(parec->waitForFinished(10000));
    QCOMPARE(dialog->progress_bar()->value(), 100);
    QVERIFY(progress_seen > 0);

    taperix::encoder::EncodeOptions options;
    FileNameDialog names(f.window().document().token_tables());
    names.accept();
    const std::vector<std::uint8_t> expected = taperix::encoder::EncodeProgramBytes(
        kProgramText.toStdString(), f.window().document().token_tables(), names.leading_bytes());
    const taperix::scan::ScanFileResult scan = taperix::scan::ScanFile(
        recorded, taperix::audio::ChannelChoice::Auto(), f.window().document().token_tables());
    QCOMPARE(scan.programs.size(), 1u);
    QVERIFY(CodesOf(scan.programs[0]) == expected);
    QCOMPARE(scan.programs[0].not_ok, 0);
  }

  void stopEndsThePlaybackEarly() {
    const QString reason = taperix::testing::MissingSoundServerReason();
    if (!reason.isEmpty()) QSKIP(qPrintable(reason));
    MainWindowFixture f;
    f.window().show();
    CalculatorLoadDialog* dialog = OpenLoadDialog(f, kProgramText, QString());
    QVERIFY(dialog != nullptr);
    QTest::mouseClick(dialog->play_button(), Qt::LeftButton);
    QTest::qWait(700);
    QTest::mouseClick(dialog->stop_button(), Qt::LeftButton);
    QCOMPARE(dialog->state_label()->text(), QStringLiteral("Abgebrochen"));
    QVERIFY(dialog->progress_bar()->value() < 100);
    QVERIFY(dialog->play_button()->isEnabled());
    QVERIFY(!dialog->stop_button()->isEnabled());
  }

  void withoutSoundTheDialogSaysSo() {
    if (taperix::testing::MissingAudioOutputReason().isEmpty()) {
      QSKIP("this machine has a sound output; the ui-nosound run covers this case");
    }
    MainWindowFixture f;
    f.window().show();
    CalculatorLoadDialog* dialog = OpenLoadDialog(f, kProgramText, QString());
    QVERIFY(dialog != nullptr);
    QTest::mouseClick(dialog->play_button(), Qt::LeftButton);
    QCOMPARE(dialog->state_label()->text(),
             QStringLiteral("Kein Audiogerät für die Wiedergabe gefunden"));
    QVERIFY(dialog->play_button()->isEnabled());
    QVERIFY(f.presenter().boxes.empty());
  }
};

QTEST_MAIN(MainWindowLoadTest)
#include "main_window_load_test.moc"
