// Adding takes on the window: a second recording of the scanned program merged with the first,
// each byte's take shown, a take of another program refused, and every command that replaces the
// programs replacing the takes too.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "encoder/program_encoder.h"
#include "synth/signal_synth.h"
#include "synth/tape_effects.h"
#include "synth/tape_synth.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/tape_recordings.h"
#include "tokens/file_name.h"
#include "ui/status_panel.h"

using taperix::tokens::NamedLeadingBytes;
using taperix::tokens::TokenTables;
using taperix::testing::ListingLines;
using taperix::testing::MainWindowFixture;
using taperix::testing::ProgramCount;
using taperix::testing::SelectedByte;
using taperix::testing::SelectListingLine;
using taperix::testing::Tables;
using taperix::testing::ToQString;
using taperix::ui::BoxKind;
using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

constexpr double kRate = 44100;
constexpr const char* kProgram =
    "P1\n\"AREA\" LBL1 MR00 × MR01 ÷ 2 − 1 = HLT GOTO1 LBL2 MR02 × MR03 ÷ 4 + 3 = HLT GOTO2\n";
constexpr const char* kOtherProgram =
    "P1\nLBL3 MR04 − MR05 ÷ 3 = HLT GOTO3 LBL4 MR06 × MR07 + 9 = HLT GOTO4 LBL5 MR08 = HLT\n";

std::vector<std::uint8_t> ProgramBytes(const char* text, const taperix::tokens::TokenTables& tokens) {
  return taperix::encoder::EncodeProgramBytes(text, tokens, taperix::tokens::NamedLeadingBytes("TAKES", tokens));
}

// The program played at speed with a drop-out to nothing of `seconds`, 40 % into the frame at
// `share` of the block, with some hiss, written as a 16-bit recording at 44.1 kHz.
std::filesystem::path WriteTake(MainWindowFixture& f, const char* name,
                                const std::vector<std::uint8_t>& bytes, double speed, double share,
                                double seconds, std::uint32_t seed) {
  taperix::synth::SignalOptions options;
  options.sample_rate = kRate;
  options.amplitude = 0.5;
  options.lead_in_seconds = 1.0;
  options.motion.speed = speed;
  taperix::synth::SynthesizedSignal signal = taperix::synth::SynthesizeSignal(bytes, options);
  const auto& frame =
      signal.frames[static_cast<std::size_t>(share * static_cast<double>(bytes.size()))];
  taperix::synth::TapeEffects effects;
  effects.white_noise = 0.05;
  effects.seed = seed;
  effects.drop_outs.push_back({(static_cast<double>(frame.first_sample) +
                                0.4 * static_cast<double>(frame.last_sample - frame.first_sample)) /
                                   kRate,
                               seconds, 0.0});
  taperix::synth::ApplyTapeEffects(signal.samples, kRate, effects);
  const auto file = f.folder() / name;
  taperix::testing::WriteSignal(file, signal.samples, 1, 0, static_cast<std::uint32_t>(kRate), {});
  return file;
}

QListWidget* ProgramList(MainWindowFixture& f) {
  return f.window().findChild<QListWidget*>(QStringLiteral("program_list"));
}

QToolButton* AddTakeButton(MainWindowFixture& f) {
  return f.window().findChild<QToolButton*>(QStringLiteral("add_take_button"));
}

QString Selection(MainWindowFixture& f) {
  return f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kSelection));
}

// Imports file and scans it to the end.
bool ImportAndScan(MainWindowFixture& f, const std::filesystem::path& file) {
  if (!f.window().commands().ImportFile(ToQString(file)) || !f.WaitIdle()) return false;
  f.window().commands().ScanRecording();
  return f.WaitIdle();
}

bool AddTake(MainWindowFixture& f, const std::filesystem::path& file) {
  return f.window().commands().AddTakeFile(ToQString(file)) && f.WaitIdle();
}

// A listing line's code (its fourth column, in hexadecimal) and take (the number that ends where
// the heading "Aufn." ends).
struct ListedLine {
  int code = -1;
  int take = -1;
};
ListedLine ReadLine(const QString& header, const QString& line) {
  ListedLine read;
  const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  bool ok = false;
  if (columns.size() >= 4) read.code = columns[3].toInt(&ok, 16);
  if (!ok) read.code = -1;
  const qsizetype end = header.indexOf(QStringLiteral("Aufn.")) + 5;
  const QString take = line.mid(end - 8, 8);
  if (line.size() > end && line[end] != QLatin1Char(' ')) return read;  // not where it should end
  read.take = take.trimmed().toInt(&ok);
  if (!ok) read.take = -1;
  return read;
}

// What the window shows of the programs, to see that a refused take changed nothing.
struct Shown {
  QStringList list;
  QStringList listing;
  QString text;
  std::size_t recordings = 0;
  bool merged = false;
  friend bool operator==(const Shown&, const Shown&) = default;
};
Shown WhatIsShown(MainWindowFixture& f) {
  Shown shown;
  for (int row = 0; row < ProgramList(f)->count(); ++row) {
    shown.list.append(ProgramList(f)->item(row)->text());
  }
  shown.listing = ListingLines(f.window());
  shown.text = f.controls().program_text_view->toPlainText();
  shown.recordings = f.window().document().takes().recordings.size();
  shown.merged = f.window().document().takes().merged.has_value();
  return shown;
}

}  // namespace

class MainWindowTakesTest : public QObject {
  Q_OBJECT

 private slots:
  // Two playbacks at 0.97 and 1.03 times the speed, each with a drop-out elsewhere: each alone
  // is damaged, merged every byte is ok and shows the take it came from; only the bytes of the
  // recording in the view are tied to the waveform.
  void aSecondTakeFillsTheFirstsDropOut() {
    MainWindowFixture f(Tables::kShipped);
    f.window().show();
    const std::vector<std::uint8_t> bytes =
        ProgramBytes(kProgram, f.window().document().token_tables());
    const auto slow = WriteTake(f, "slow.wav", bytes, 0.97, 0.3, 0.05, 1);
    const auto fast = WriteTake(f, "fast.wav", bytes, 1.03, 0.7, 0.06, 2);
    QVERIFY(!AddTakeButton(f)->isEnabled());
    QVERIFY(!f.window().commands().AddTakeFile(ToQString(fast)));  // no scan to add it to

    QVERIFY(ImportAndScan(f, slow));
    QCOMPARE(ProgramCount(f.window()), 1);
    QVERIFY(AddTakeButton(f)->isEnabled());
    QCOMPARE(AddTakeButton(f)->toolTip(),
             QStringLiteral("Weitere Aufnahme hinzufügen … (Shift+F6)"));
    // The first take alone lost bytes in its drop-out.
    const taperix::ui::ListedProgram first = f.window().document().programs()[0];
    QVERIFY(first.not_ok > 0);

    QVERIFY(AddTake(f, fast));
    QVERIFY(f.presenter().boxes.empty());
    const taperix::ui::Document& document = f.window().document();
    QCOMPARE(document.takes().recordings.size(), 2u);
    QVERIFY(document.takes().merged.has_value());
    QCOMPARE(ProgramCount(f.window()), 1);

    // The list: the merged program, then its takes, which cannot be chosen.
    QListWidget* list = ProgramList(f);
    QCOMPARE(list->count(), 3);
    QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("Programm „TAKES“ aus 2 Aufnahmen: ")),
             qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(0)->text().endsWith(QStringLiteral(" Bytes, 0 nicht ok")),
             qPrintable(list->item(0)->text()));
    QVERIFY(list->item(0)->toolTip().isEmpty());
    QVERIFY2(
        list->item(1)->text().startsWith(QStringLiteral("  Aufnahme 1: slow.wav, Programm 1, ")),
        qPrintable(list->item(1)->text()));
    QVERIFY(list->item(1)->text().endsWith(QStringLiteral(", beschädigt")));
    QVERIFY2(
        list->item(2)->text().startsWith(QStringLiteral("  Aufnahme 2: fast.wav, Programm 1, ")),
        qPrintable(list->item(2)->text()));
    for (int row : {1, 2}) QCOMPARE(list->item(row)->flags(), Qt::NoItemFlags);

    // Every byte is the program's, ok, with its take in the listing and in the status bar.
    const QStringList listing = ListingLines(f.window());
    const taperix::ui::ListedProgram& merged = document.programs()[0];
    QVERIFY(listing[0].endsWith(QStringLiteral("Code        Aufn.  Status")));
    QCOMPARE(listing.size(), static_cast<qsizetype>(bytes.size()) + 1);
    QCOMPARE(merged.bytes.size(), bytes.size());
    std::optional<std::size_t> from_first, from_second;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const ListedLine line = ReadLine(listing[0], listing[static_cast<qsizetype>(k) + 1]);
      QVERIFY2(line.code == bytes[k], qPrintable(listing[static_cast<qsizetype>(k) + 1]));
      QVERIFY2(line.take == 1 || line.take == 2,
               qPrintable(listing[static_cast<qsizetype>(k) + 1]));
      QVERIFY(merged.bytes[k].ok);
      QCOMPARE(merged.bytes[k].take, QStringLiteral("Aufn. %1").arg(line.take));
      QCOMPARE(merged.bytes[k].in_view, line.take == 1);
      (line.take == 1 ? from_first : from_second) = k;
    }
    // Each take filled the other's drop-out.
    QVERIFY(from_first && from_second);
    QCOMPARE(f.controls().program_text_view->toPlainText(), QString::fromStdString(*merged.text));
    QVERIFY(f.controls().program_text_view->toPlainText().contains(QStringLiteral("AREA")));

    // A byte of the second recording has no place in the view: it is selected, nothing marked.
    SelectListingLine(f.window(), static_cast<int>(*from_second) + 1);
    QVERIFY(!SelectedByte(f.window()));
    QVERIFY2(Selection(f).contains(QStringLiteral("Aufn. 2: ")), qPrintable(Selection(f)));
    // One of the first is marked where the first scan had it.
    SelectListingLine(f.window(), static_cast<int>(*from_first) + 1);
    QVERIFY2(Selection(f).contains(QStringLiteral("Aufn. 1: ")), qPrintable(Selection(f)));
    const int take_step = document.takes().merged->merged.sources[*from_first].take_step;
    const auto selected = SelectedByte(f.window());
    QVERIFY(selected.has_value());
    QCOMPARE(*selected, first.bytes[static_cast<std::size_t>(take_step + 7)].span);

    // A new scan starts again from the recording's own take.
    f.window().commands().ScanRecording();
    QVERIFY(f.WaitIdle());
    QCOMPARE(document.takes().recordings.size(), 1u);
    QVERIFY(!document.takes().merged);
    QCOMPARE(ProgramList(f)->count(), 1);
  }

  // Where two takes read a byte ok with different codes, the merged byte is disputed: the
  // listing shows both codes as its status and marks it like a byte that is not ok, and the list
  // says so.
  void aByteReadDifferentlyIsDisputed() {
    MainWindowFixture f(Tables::kShipped);
    const std::vector<std::uint8_t> bytes =
        ProgramBytes(kProgram, f.window().document().token_tables());
    constexpr std::size_t kChanged = 20;
    std::vector<std::uint8_t> changed = bytes;
    changed[kChanged] ^= 0x01;
    QVERIFY(ImportAndScan(f, WriteTake(f, "a.wav", bytes, 0.97, 0.2, 0.05, 1)));
    QVERIFY(AddTake(f, WriteTake(f, "b.wav", changed, 1.03, 0.8, 0.05, 2)));
    QVERIFY(f.presenter().boxes.empty());

    const taperix::ui::ListedProgram& merged = f.window().document().programs()[0];
    const QString line = ListingLines(f.window())[static_cast<qsizetype>(kChanged) + 1];
    const QString codes = QString::asprintf("  %02X/%02X", bytes[kChanged], changed[kChanged]);
    QVERIFY2(line.endsWith(codes), qPrintable(line));
    QVERIFY(!merged.bytes[kChanged].ok);
    QCOMPARE(merged.not_ok, 1);
    const QString summary = ProgramList(f)->item(0)->text();
    QVERIFY2(summary.endsWith(QStringLiteral(", 1 nicht ok, 1 strittig, beschädigt")),
             qPrintable(summary));
    QVERIFY(ProgramList(f)->item(0)->toolTip().contains(QStringLiteral("Strittig: ")));
    // Marked red in the listing, as every byte that is not ok.
    const auto marks = f.controls().listing_view->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].cursor.blockNumber(), static_cast<int>(kChanged) + 1);
  }

  // A take of another program, and a recording with no program at all, are refused with a
  // message, and a cancelled one is dropped; the window keeps showing what it showed.
  void aRecordingThatIsNoTakeIsRefused() {
    MainWindowFixture f(Tables::kShipped);
    const taperix::tokens::TokenTables& tokens = f.window().document().token_tables();
    const auto take = WriteTake(f, "take.wav", ProgramBytes(kProgram, tokens), 1.0, 0.5, 0.05, 1);
    const auto other =
        WriteTake(f, "other.wav", ProgramBytes(kOtherProgram, tokens), 1.03, 0.5, 0.05, 2);
    const auto hiss = f.folder() / "hiss.wav";
    taperix::testing::WriteSignal(hiss, taperix::synth::WhiteNoise(88200, 0.1, 3), 1, 0,
                                  static_cast<std::uint32_t>(kRate), {});
    QVERIFY(ImportAndScan(f, take));
    const Shown before = WhatIsShown(f);
    QCOMPARE(before.recordings, 1u);

    const struct {
      std::filesystem::path file;
      QString message;
    } cases[] = {
        {other, QStringLiteral("Die Aufnahmen enthalten verschiedene Programme: Programm 1 aus "
                               "„other.wav“ ist keine Aufnahme von Programm 1 aus „take.wav“ (")},
        {hiss, QStringLiteral("In „hiss.wav“ wurde kein Programm gefunden. Die Aufnahme wurde "
                              "nicht hinzugefügt.")},
    };
    for (const auto& refused : cases) {
      f.presenter().boxes.clear();
      QVERIFY(AddTake(f, refused.file));
      QCOMPARE(f.presenter().boxes.size(), 1u);
      QCOMPARE(f.presenter().boxes[0].kind, BoxKind::kError);
      QVERIFY2(f.presenter().boxes[0].text.startsWith(refused.message),
               qPrintable(f.presenter().boxes[0].text));
      QVERIFY(WhatIsShown(f) == before);
      QVERIFY(AddTakeButton(f)->isEnabled());
    }

    // Esc cancels the scan of a long recording, as it cancels Scan.
    const auto hum = f.folder() / "hum.wav";
    taperix::testing::WriteSignal(hum, taperix::synth::WhiteNoise(120 * 44100, 0.01, 4), 1, 0,
                                  static_cast<std::uint32_t>(kRate), {});
    f.presenter().boxes.clear();
    QVERIFY(f.window().commands().AddTakeFile(ToQString(hum)));
    QVERIFY(f.window().commands().Busy());
    QVERIFY(!AddTakeButton(f)->isEnabled());
    QTest::keyClick(&f.window(), Qt::Key_Escape);
    QVERIFY(f.WaitIdle());
    QCOMPARE(Selection(f), QStringLiteral("Scan abgebrochen"));
    QVERIFY(f.presenter().boxes.empty());
    QVERIFY(WhatIsShown(f) == before);
    QVERIFY(AddTakeButton(f)->isEnabled());
  }

  // The command through its dialog; then Open replaces the recording, and the takes merged with
  // it go too.
  void openClearsTheTakes() {
    MainWindowFixture f(Tables::kShipped);
    const std::vector<std::uint8_t> bytes =
        ProgramBytes(kProgram, f.window().document().token_tables());
    QVERIFY(ImportAndScan(f, WriteTake(f, "a.wav", bytes, 0.97, 0.3, 0.05, 1)));
    // The command's dialog asks for a recording of any format, as Import's does.
    const auto second = WriteTake(f, "b.wav", bytes, 1.03, 0.7, 0.05, 2);
    QString filter;
    f.window().commands().SetFileChooser([&](const taperix::ui::OpenDialog& dialog) {
      filter = dialog.Filter();
      return std::optional<QString>(ToQString(second));
    });
    f.window().commands().AddTake();
    QVERIFY(f.WaitIdle());
    QVERIFY2(filter.startsWith(QStringLiteral("Audiodateien (*.wav *.flac")), qPrintable(filter));
    QVERIFY(f.window().document().takes().merged.has_value());

    const auto native = f.folder() / "native.wav";
    taperix::synth::WriteRecording(native, bytes);
    f.window().commands().SetFileChooser(
        [&](const taperix::ui::OpenDialog&) { return ToQString(native); });
    f.window().commands().OpenRecording();
    QVERIFY(f.presenter().boxes.empty());
    QVERIFY(f.window().document().takes().recordings.empty());
    QVERIFY(!f.window().document().takes().merged);
    QVERIFY(ProgramList(f)->isHidden());
    QVERIFY(!AddTakeButton(f)->isEnabled());
    QVERIFY(!f.window().commands().AddTakeFile(ToQString(native)));
    QVERIFY(ListingLines(f.window()).join(QString()).isEmpty());
  }
};

QTEST_MAIN(MainWindowTakesTest)
#include "main_window_takes_test.moc"
