// Scan on the window: the programs of a tape in a list, each one's listing and text, not-ok bytes
// in the listing and the view, the listing tied to the waveform, and cancelling.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "encoder/program_encoder.h"
#include "synth/tape_builder.h"
#include "synth/tape_synth.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/tape_recordings.h"
#include "tokens/file_name.h"
#include "ui/byte_geometry.h"
#include "ui/status_panel.h"

using taperix::tokens::NamedLeadingBytes;
using taperix::tokens::NumberedLeadingBytes;
using taperix::tokens::TokenTables;
using taperix::encoder::EncodeProgramBytes;
using taperix::synth::SignalOptions;
using taperix::synth::TapeBuilder;
using taperix::testing::AnalyseRecording;
using taperix::testing::kProgramBytes;
using taperix::testing::kProgramText;
using taperix::testing::ListingLines;
using taperix::testing::MainWindowFixture;
using taperix::testing::ProgramCount;
using taperix::testing::SelectedByte;
using taperix::testing::SelectListingLine;
using taperix::testing::Tables;
using taperix::testing::ToQString;
using taperix::testing::ViewStart;
using taperix::testing::WriteSignal;
using taperix::ui::ByteColumns;
using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

constexpr double kRate = 44100;
// A program in the shipped tables' words, long enough that losing its end leaves most of it.
constexpr const char* kNamedText = "P1\n\"AREA\" LBL1 MR00 × MR01 ÷ 2 − 1 = HLT GOTO1\n";
constexpr int kScanTimeoutMs = 60000;

// The second program: nine GOTOs, then the end marker at steps 10 and 11.
const std::vector<std::uint8_t> kGotoBytes{0x10, 0,  0,  0,  0,  0,  0,  1,   66, 66,
                                           66,   66, 66, 66, 66, 66, 66, 255, 0};
const QString kGotoText = QStringLiteral("GOTO GOTO GOTO GOTO GOTO GOTO GOTO GOTO GOTO ");
// The third program is the first with the parity bit of this frame (step 3) recorded wrong.
constexpr std::size_t kDamagedFrame = 10;
constexpr int kDamagedLine = 11;  // the listing's header, then steps -7..3

// Three programs with gaps of noise between them, the signal on the right of a stereo file.
std::filesystem::path WriteThreePrograms(MainWindowFixture& f) {
  TapeBuilder tape(kRate);
  SignalOptions options;
  options.amplitude = 0.5;
  tape.AddGap(0.5, 0.002, 0, 0, 1);
  tape.AddProgram(kProgramBytes, options);
  tape.AddGap(1.0, 0.002, 2, 0.3, 2);
  tape.AddProgram(kGotoBytes, options);
  tape.AddGap(1.0, 0.002, 0, 0, 3);
  SignalOptions damaged = options;
  damaged.wrong_parity = {kDamagedFrame};
  tape.AddProgram(kProgramBytes, damaged);
  tape.AddGap(0.5, 0.002, 0, 0, 4);
  const auto file = f.folder() / "three.wav";
  WriteSignal(file, tape.samples(), 2, 1, static_cast<std::uint32_t>(kRate), {});
  return file;
}

QListWidget* ProgramList(MainWindowFixture& f) {
  return f.window().findChild<QListWidget*>(QStringLiteral("program_list"));
}

QString Panel(MainWindowFixture& f, StatusPanel panel) {
  return f.controls().status_bar->PanelText(PanelIndex(panel));
}

bool ScanToTheEnd(MainWindowFixture& f) {
  f.window().commands().ScanRecording();
  return QTest::qWaitFor([&] { return !f.window().commands().Busy(); }, kScanTimeoutMs);
}

// How many pixels of the view's columns [left, right) are tinted towards red (red above blue)
// or towards blue (blue above red), over the rows inside the frame.
struct Tints {
  int red = 0;
  int blue = 0;
  int all = 0;
};
Tints TintsIn(const QImage& picture, int left, int right) {
  Tints tints;
  for (int x = left; x < right; ++x) {
    for (int y = 1; y < picture.height() - 1; ++y) {
      const QRgb pixel = picture.pixel(x, y);
      if (qRed(pixel) > qBlue(pixel) + 30) ++tints.red;
      if (qBlue(pixel) > qRed(pixel) + 30) ++tints.blue;
      ++tints.all;
    }
  }
  return tints;
}

}  // namespace

class MainWindowScanTest : public QObject {
  Q_OBJECT

 private slots:
  void threeProgramsEachWithItsListingAndText() {
    MainWindowFixture f;
    f.window().show();  // the view gets its design width
    QVERIFY(f.window().commands().ImportFile(ToQString(WriteThreePrograms(f))));
    QVERIFY(f.WaitIdle());
    QVERIFY(ScanToTheEnd(f));
    QListWidget* list = ProgramList(f);
    QCOMPARE(ProgramCount(f.window()), 3);
    QCOMPARE(list->count(), 3);
    QVERIFY(!list->isHidden());
    // The leading bytes 10 00 00 00 00 01 hold no letters: the name shows as its codes.
    QVERIFY2(
        list->item(0)->text().startsWith(QStringLiteral("Programm 1 „[00][10][00][00][00][00]“: ")),
        qPrintable(list->item(0)->text()));
    // The third program has a byte not ok: the line says so in words, colour and tool-tip.
    QVERIFY(list->item(2)->text().endsWith(QStringLiteral("18 Bytes, 1 nicht ok, beschädigt")));
    QVERIFY(list->item(2)->toolTip().startsWith(QStringLiteral("Beschädigt: ")));
    QVERIFY(list->item(2)->foreground().color().red() > 150);
    QVERIFY(!list->item(2)->icon().isNull());
    for (int ok : {0, 1}) {
      QVERIFY(list->item(ok)->toolTip().isEmpty());
      QVERIFY(list->item(ok)->icon().isNull());
    }

    const QString texts[] = {kProgramText, kGotoText, kProgramText};
    const int lines[] = {19, 20, 19};
    for (int k = 0; k < 3; ++k) {
      list->setCurrentRow(k);
      QCOMPARE(f.controls().program_text_view->toPlainText(), texts[k]);
      const QStringList listing = ListingLines(f.window());
      QCOMPARE(listing.size(), lines[k]);
      QVERIFY(listing[0].startsWith(QStringLiteral("Step: Bin      Hex Code")));
      QVERIFY(listing[1].startsWith(QStringLiteral(" -7 : 00010000  10")));
    }
    // The code listing above stays in its place: the list took room above it.
    QVERIFY(list->geometry().bottom() < f.controls().listing_view->geometry().top());
  }

  void aDamagedByteIsNotOkInTheListingAndInTheView() {
    MainWindowFixture f;
    f.window().show();  // the view gets its design width
    QVERIFY(f.window().commands().ImportFile(ToQString(WriteThreePrograms(f))));
    QVERIFY(f.WaitIdle());
    QVERIFY(ScanToTheEnd(f));
    ProgramList(f)->setCurrentRow(2);
    const QStringList listing = ListingLines(f.window());
    QVERIFY2(listing[kDamagedLine].contains(QStringLiteral("parity")),
             qPrintable(listing[kDamagedLine]));
    QVERIFY(!listing[kDamagedLine - 1].contains(QStringLiteral("parity")));
    QCOMPARE(Panel(f, StatusPanel::kSelection), QStringLiteral("1 nicht ok"));
    // Marked in colour in the listing: exactly that line.
    const auto marks = f.controls().listing_view->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].cursor.blockNumber(), kDamagedLine);

    // The line before: the view starts at that byte; the damaged one next to it shows red, the
    // selected one blue. At zoom 1 a frame (about 441 samples at 11025 Hz) leaves room for the
    // next.
    f.controls().zoom_slider->setValue(1);
    SelectListingLine(f.window(), kDamagedLine - 1);
    const auto selected = SelectedByte(f.window());
    QVERIFY(selected.has_value());
    QCOMPARE(static_cast<std::int64_t>(f.controls().waveform_scroll->Position()), selected->first);
    QCOMPARE(ViewStart(f.window()), selected->first);
    const QImage& picture = f.controls().waveform->Picture();
    const int zoom = f.controls().zoom_slider->value();
    const auto own = ByteColumns(*selected, selected->first, zoom, picture.width());
    QVERIFY(own.has_value());
    QCOMPARE(own->left, 0);
    const Tints blue = TintsIn(picture, own->left + 1, own->right);
    QVERIFY(blue.blue > blue.all / 2);
    // The damaged byte follows right after: a red band of the same width.
    const Tints red = TintsIn(picture, own->right + 1, picture.width() - 1);
    QVERIFY(red.red > red.all / 2);
    QVERIFY(Panel(f, StatusPanel::kSelection).startsWith(QStringLiteral("Zeit: ")));

    // A click in the view on the damaged byte selects its line.
    QTest::mouseClick(f.controls().waveform, Qt::LeftButton, {},
                      QPoint(own->right + 3, picture.height() / 2));
    QCOMPARE(f.controls().listing_view->textCursor().blockNumber(), kDamagedLine);
    QVERIFY(Panel(f, StatusPanel::kSelection).endsWith(QStringLiteral("(nicht ok)")));
  }

  // File names and numbers as the leading bytes hold them, and a program whose signal ends before
  // its end marker.
  void theListNamesEachProgramAndMarksOneCutOff() {
    MainWindowFixture f(Tables::kShipped);
    const taperix::tokens::TokenTables& tokens = f.window().document().token_tables();
    SignalOptions options;
    options.amplitude = 0.5;
    TapeBuilder tape(kRate);
    tape.AddGap(0.5, 0.002, 0, 0, 1);
    tape.AddProgram(EncodeProgramBytes(kNamedText, tokens, taperix::tokens::NamedLeadingBytes("CALC12", tokens)),
                    options);
    tape.AddGap(1.0, 0.002, 0, 0, 2);
    tape.AddProgram(EncodeProgramBytes(kNamedText, tokens, taperix::tokens::NumberedLeadingBytes(123)), options);
    tape.AddGap(1.0, 0.002, 0, 0, 3);
    // The third is the first without its last bytes (the end marker): the signal stops.
    std::vector<std::uint8_t> cut =
        EncodeProgramBytes(kNamedText, tokens, taperix::tokens::NamedLeadingBytes("CUT", tokens));
    cut.resize(cut.size() - 4);
    tape.AddProgram(cut, options);
    tape.AddGap(1.0, 0.002, 0, 0, 4);
    const auto file = f.folder() / "named.wav";
    WriteSignal(file, tape.samples(), 1, 0, static_cast<std::uint32_t>(kRate), {});
    QVERIFY(f.window().commands().ImportFile(ToQString(file)));
    QVERIFY(f.WaitIdle());
    QVERIFY(ScanToTheEnd(f));

    QListWidget* list = ProgramList(f);
    QCOMPARE(list->count(), 3);
    const struct {
      QString start;
      QString end;
      QString tip;
    } rows[] = {
        {QStringLiteral("Programm 1 „CALC12“: "), QStringLiteral(" 0 nicht ok"), QString()},
        {QStringLiteral("Programm 2 Nr. 123: "), QStringLiteral(" 0 nicht ok"), QString()},
        {QStringLiteral("Programm 3 „CUT“: "), QStringLiteral(", abgeschnitten"),
         QStringLiteral("Abgeschnitten: ")},
    };
    for (int k = 0; k < 3; ++k) {
      const QListWidgetItem* item = list->item(k);
      QVERIFY2(item->text().startsWith(rows[k].start) && item->text().endsWith(rows[k].end),
               qPrintable(item->text()));
      QVERIFY(rows[k].tip.isEmpty() ? item->toolTip().isEmpty()
                                    : item->toolTip().startsWith(rows[k].tip));
      QCOMPARE(item->icon().isNull(), rows[k].tip.isEmpty());
    }
  }

  void aListingLineOfAnalyseScrollsToItsFirstSample() {
    MainWindowFixture f;
    f.window().show();  // the view gets its design width
    const auto file = f.folder() / "one.wav";
    WriteSignal(file, taperix::testing::ProgramSignal(kRate), 1, 0,
                static_cast<std::uint32_t>(kRate), {});
    QVERIFY(f.window().commands().ImportFile(ToQString(file)));
    QVERIFY(f.WaitIdle());
    f.controls().analyse_button->click();
    QVERIFY(f.WaitIdle());
    const int line = 5;  // step -3
    const std::int32_t first = f.window().document().analysis().steps[-3].first_sample;
    QVERIFY(first > 0);
    SelectListingLine(f.window(), line);
    QCOMPARE(f.controls().waveform_scroll->Position(), first);
    QCOMPARE(SelectedByte(f.window())->first, first);
    const Tints blue = TintsIn(f.controls().waveform->Picture(), 1, 20);
    QVERIFY(blue.blue > blue.all / 2);
    // The header line clears the mark.
    SelectListingLine(f.window(), 0);
    QVERIFY(!SelectedByte(f.window()).has_value());
  }

  void noProgramSaysSoAndEmptiesTheViews() {
    MainWindowFixture f;
    f.window().show();  // the view gets its design width
    QVERIFY(f.window().commands().ImportFile(ToQString(WriteThreePrograms(f))));
    QVERIFY(f.WaitIdle());
    QVERIFY(ScanToTheEnd(f));
    QCOMPARE(ProgramCount(f.window()), 3);

    TapeBuilder noise(kRate);
    noise.AddGap(3.0, 0.05, 3, 0.5, 9);
    const auto file = f.folder() / "noise.wav";
    WriteSignal(file, noise.samples(), 1, 0, static_cast<std::uint32_t>(kRate), {});
    QVERIFY(f.window().commands().ImportFile(ToQString(file)));
    QVERIFY(f.WaitIdle());
    QVERIFY(ScanToTheEnd(f));
    QCOMPARE(ProgramCount(f.window()), 0);
    QCOMPARE(ProgramList(f)->count(), 1);
    QCOMPARE(ProgramList(f)->item(0)->text(), QStringLiteral("Kein Programm gefunden"));
    QVERIFY(f.controls().listing_view->toPlainText().isEmpty());
    QVERIFY(f.controls().program_text_view->toPlainText().isEmpty());
    QVERIFY(!SelectedByte(f.window()).has_value());
  }

  void escapeCancelsAScanAndOneRunsAtATime() {
    MainWindowFixture f;
    f.window().show();  // the view gets its design width
    TapeBuilder tape(kRate);
    tape.AddGap(120.0, 0.01, 0, 0, 5);
    const auto file = f.folder() / "long.wav";
    WriteSignal(file, tape.samples(), 2, 1, static_cast<std::uint32_t>(kRate), {});
    QVERIFY(f.window().commands().ImportFile(ToQString(file)));
    QVERIFY(f.WaitIdle());
    auto* scan_button = f.window().findChild<QToolButton*>(QStringLiteral("scan_button"));

    f.window().commands().ScanRecording();
    QVERIFY(f.window().commands().Busy());
    QVERIFY(!scan_button->isEnabled());
    f.window().commands().ScanRecording();  // ignored while the first runs
    QTest::keyClick(&f.window(), Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return !f.window().commands().Busy(); }, kScanTimeoutMs));
    QCOMPARE(Panel(f, StatusPanel::kSelection), QStringLiteral("Scan abgebrochen"));
    QVERIFY(ProgramList(f)->isHidden());
    QVERIFY(scan_button->isEnabled());
    QVERIFY(f.presenter().boxes.empty());
  }

  // Whatever decodes or opens next replaces the programs on screen: no view keeps the list, the
  // listing, the text or the selection of the result before.
  void eachCommandReplacesWhatTheViewsShow_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Open") << QStringLiteral("Open");
    QTest::newRow("Import") << QStringLiteral("Import");
    QTest::newRow("Analyse") << QStringLiteral("Analyse");
    QTest::newRow("Scan") << QStringLiteral("Scan");
  }
  void eachCommandReplacesWhatTheViewsShow() {
    QFETCH(QString, command);
    MainWindowFixture f;
    f.window().show();  // the view gets its design width
    const QString three = ToQString(WriteThreePrograms(f));
    const auto native = f.folder() / "goto.wav";
    taperix::synth::WriteRecording(native, kGotoBytes);
    QVERIFY(f.window().commands().ImportFile(three));
    QVERIFY(f.WaitIdle());
    // Before: Analyse's program for Scan, else the scan's third program; a byte selected.
    if (command == QStringLiteral("Scan")) {
      AnalyseRecording(f.window());
      QVERIFY(f.WaitIdle());
      QVERIFY(ProgramList(f)->isHidden());
    } else {
      QVERIFY(ScanToTheEnd(f));
      ProgramList(f)->setCurrentRow(2);
    }
    SelectListingLine(f.window(), 3);
    QVERIFY(SelectedByte(f.window()).has_value());
    const QStringList before = ListingLines(f.window());

    if (command == QStringLiteral("Open")) {
      f.window().commands().SetFileChooser(
          [native](const auto&) { return std::optional<QString>(ToQString(native)); });
      f.window().commands().OpenRecording();
    } else if (command == QStringLiteral("Import")) {
      QVERIFY(f.window().commands().ImportFile(ToQString(native)));
      QVERIFY(f.WaitIdle());
    } else if (command == QStringLiteral("Analyse")) {
      AnalyseRecording(f.window());
      QVERIFY(f.WaitIdle());
    } else {
      QVERIFY(ScanToTheEnd(f));
    }

    QVERIFY(!SelectedByte(f.window()).has_value());
    QVERIFY(f.controls().listing_view->extraSelections().isEmpty());
    const QStringList after = ListingLines(f.window());
    QVERIFY(after != before);
    if (command == QStringLiteral("Scan")) {
      QCOMPARE(ProgramList(f)->count(), 3);
      QVERIFY(!ProgramList(f)->isHidden());
      QCOMPARE(ProgramList(f)->currentRow(), 0);
      QVERIFY(after[0].contains(QStringLiteral("Status")));
      QCOMPARE(f.controls().program_text_view->toPlainText(), kProgramText);
      return;
    }
    QVERIFY(ProgramList(f)->isHidden());
    QCOMPARE(ProgramList(f)->count(), 0);
    QCOMPARE(ProgramCount(f.window()), 0);
    if (command == QStringLiteral("Analyse")) {
      // Analyse decodes the first program of the tape, in its own listing without the scan's
      // columns.
      QCOMPARE(after[0], QStringLiteral("Step: Bin      Hex Code"));
      QCOMPARE(f.controls().program_text_view->toPlainText(), kProgramText);
    } else {
      QCOMPARE(after, QStringList{QString()});
      QVERIFY(f.controls().program_text_view->toPlainText().isEmpty());
    }
  }

  void aScanOfARecordingOpenedMeanwhileIsDropped() {
    MainWindowFixture f;
    f.window().show();  // the view gets its design width
    TapeBuilder tape(kRate);
    tape.AddGap(120.0, 0.01, 0, 0, 5);
    const auto file = f.folder() / "long.wav";
    WriteSignal(file, tape.samples(), 1, 0, static_cast<std::uint32_t>(kRate), {});
    QVERIFY(f.window().commands().ImportFile(ToQString(file)));
    QVERIFY(f.WaitIdle());
    const auto native = f.folder() / "goto.wav";
    taperix::synth::WriteRecording(native, kGotoBytes);
    f.window().commands().SetFileChooser(
        [native](const auto&) { return std::optional<QString>(ToQString(native)); });

    f.window().commands().ScanRecording();
    QVERIFY(f.window().commands().Busy());
    f.window().commands().OpenRecording();
    QVERIFY(f.WaitIdle());
    QVERIFY(ProgramList(f)->isHidden());
    QCOMPARE(ProgramCount(f.window()), 0);
    QCOMPARE(f.window().document().recording_path(), ToQString(native));
    QVERIFY(!Panel(f, StatusPanel::kSelection).startsWith(QStringLiteral("Scan")));
  }
};

QTEST_MAIN(MainWindowScanTest)
#include "main_window_scan_test.moc"
