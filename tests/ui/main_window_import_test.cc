// Import of recordings in any format, and the files that arrive by drop or on the command line.
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

#include "synth/tape_synth.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/tape_recordings.h"
#include "ui/command_line.h"
#include "ui/status_panel.h"

using taperix::synth::SoundContainer;
using taperix::synth::SoundEncoding;
using taperix::testing::kProgramText;
using taperix::testing::ListingLines;
using taperix::testing::MainWindowFixture;
using taperix::testing::ProgramSignal;
using taperix::testing::ToQString;
using taperix::testing::WriteSignal;
using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

// Takes the panel by its name and lets PanelIndex() turn it into the status bar's position, so the
// tests below don't depend on the panels' order.
QString Panel(MainWindowFixture& f, StatusPanel panel) {
  return f.controls().status_bar->PanelText(PanelIndex(panel));
}

// Looked up by objectName on every call, since WindowControls has no field for this box. The
// result is null if the name is missing, and the callers use it unchecked.
QComboBox* ChannelChoice(MainWindowFixture& f) {
  return f.window().findChild<QComboBox*>(QStringLiteral("channel_choice"));
}

// Runs a command as a click does; the player's boxes (no audio output) are no concern here.
bool Run(MainWindowFixture& f, const std::function<void()>& command) {
  // Guard() returns false when the command failed, which is how the refused file below shows up. A
  // true result says only that the command itself went through; the conversion it started may
  // still be running.
  const bool ok = f.window().Guard(command);
  return ok;
}

}  // namespace

// Each slot builds its own MainWindowFixture, so no recording, channel choice or box carries over
// to the next. ImportFile() only starts the conversion, so a test must let WaitIdle() return
// before it reads the document, the panels or the views; the same holds after a click on Analyse.
class MainWindowImportTest : public QObject {
  Q_OBJECT

 private slots:
  // The two enums travel as int, a type Qt's meta types know, and are cast back where the file is
  // written. The signal channel counts from 0, so 1 is the right one of a stereo pair, while bits
  // is the number the status bar must show.
  void importShowsTheOriginalsFormatAndAnalyseDecodesIt_data() {
    QTest::addColumn<int>("container");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("signal_channel");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::newRow("16-bit stereo, signal right")
        << int(SoundContainer::kWav) << int(SoundEncoding::kPcm16) << 2 << 1 << 44100 << 16;
    QTest::newRow("24-bit 96 kHz")
        << int(SoundContainer::kWav) << int(SoundEncoding::kPcm24) << 1 << 0 << 96000 << 24;
    // A float sample takes four bytes, so the panel must say 32.
    QTest::newRow("float 48 kHz") << int(SoundContainer::kWav) << int(SoundEncoding::kFloat) << 1
                                  << 0 << 48000 << 32;
    QTest::newRow("FLAC stereo, signal left")
        << int(SoundContainer::kFlac) << int(SoundEncoding::kPcm16) << 2 << 0 << 22050 << 16;
  }

  void importShowsTheOriginalsFormatAndAnalyseDecodesIt() {
    QFETCH(int, container);
    QFETCH(int, encoding);
    QFETCH(int, channels);
    QFETCH(int, signal_channel);
    QFETCH(int, rate);
    QFETCH(int, bits);
    MainWindowFixture f;
    // WAV and FLAC rows share this one name, so its extension can't tell the import which
    // container it is reading.
    const auto file = f.folder() / "tape.rec";
    // The signal is made at the same rate that goes into the file's header. If the two differed,
    // the tape's tones would be stretched or squeezed in time and would not decode.
    WriteSignal(file, ProgramSignal(rate), channels, signal_channel,
                static_cast<std::uint32_t>(rate),
                {static_cast<SoundContainer>(container), static_cast<SoundEncoding>(encoding)});

    // The inner QVERIFY leaves only the lambda when it fails, so the outer one is still needed to
    // check what Guard() returned.
    QVERIFY(Run(f, [&] { QVERIFY(f.window().commands().ImportFile(ToQString(file))); }));
    QVERIFY(f.WaitIdle());
    QCOMPARE(Panel(f, StatusPanel::kChannels), QStringLiteral("Kanäle: %1").arg(channels));
    QCOMPARE(Panel(f, StatusPanel::kSampleRate), QStringLiteral("Abtastrate: %1").arg(rate));
    QCOMPARE(Panel(f, StatusPanel::kSampleSize), QStringLiteral("Abtastgröße: %1").arg(bits));
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Taperix ") + ToQString(file));
    QCOMPARE(f.window().document().recording_path(), ToQString(file));
    QVERIFY(f.window().document().imported() != nullptr);
    // The document's header describes the converted signal, so it says 11025 for every row, while
    // the panels above keep the original's rate, such as 96000.
    QCOMPARE(f.window().document().header().sample_rate, 11025u);
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false whenever
    // the window around it is not on screen.
    QCOMPARE(!ChannelChoice(f)->isHidden(), channels > 1);
    QVERIFY(f.controls().analyse_button->isEnabled());
    QVERIFY(f.controls().waveform->HasPicture());
    // The scroll range is the converted signal's, not the original's.
    const auto converted = static_cast<int>(f.window().document().header().data_size);
    QCOMPARE(f.controls().waveform_scroll->Max(), converted - f.controls().waveform->width());

    // click() does nothing on a disabled button, so the check that Analyse is enabled has to come
    // before it.
    f.controls().analyse_button->click();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.controls().program_text_view->toPlainText(), kProgramText);
    QCOMPARE(ListingLines(f.window()).size(), 19);  // header and steps -7..10
  }

  // The signal is on channel index 1 and the other channel is silent, so Auto has to settle on the
  // second one. The document names channels from 1, as text: index 1 becomes "2" and index 0
  // becomes "1".
  void aDeadChannelIsNeverPickedByAuto() {
    MainWindowFixture f;
    const auto file = f.folder() / "right.wav";
    WriteSignal(file, ProgramSignal(44100), 2, 1, 44100, {});
    QVERIFY(Run(f, [&] { f.window().commands().ImportFile(ToQString(file)); }));
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.window().document().imported()->channel, std::string("2"));
    // Asked for the left one, the user gets the silent left one, and nothing decodes.
    ChannelChoice(f)->setCurrentIndex(1);
    // The box has to be set before this call, because the choice takes effect only with a new
    // import of the same file.
    QVERIFY(Run(f, [&] { f.window().commands().ImportFile(ToQString(file)); }));
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.window().document().imported()->channel, std::string("1"));
    f.controls().analyse_button->click();
    QVERIFY(f.WaitIdle());
    QVERIFY(f.controls().program_text_view->toPlainText().isEmpty());
  }

  void aFileTheReaderRefusesChangesNothing() {
    MainWindowFixture f;
    const auto good = f.folder() / "good.wav";
    WriteSignal(good, ProgramSignal(44100), 1, 0, 44100, {});
    QVERIFY(Run(f, [&] { f.window().commands().ImportFile(ToQString(good)); }));
    QVERIFY(f.WaitIdle());
    // Analyse fills the listing and the program text first, so that the refused import has
    // something it could wrongly clear.
    f.controls().analyse_button->click();
    QVERIFY(f.WaitIdle());
    const QString title = f.window().windowTitle();
    const QStringList listing = ListingLines(f.window());
    // Emptied here so that the count below covers the refused import alone.
    f.presenter().boxes.clear();

    // The name ends in .wav but the content is plain text, so the refusal must come from reading
    // the file.
    const auto bad = f.folder().Write("notes.wav", std::string_view("no sound in here"));
    // The refusal arrives within the call itself, so no WaitIdle() is needed before the checks.
    QVERIFY(!Run(f, [&] { f.window().commands().ImportFile(ToQString(bad)); }));
    // The count is checked first because a failing QCOMPARE leaves the test, which keeps boxes[0]
    // from being read in an empty vector.
    QCOMPARE(f.presenter().boxes.size(), std::size_t{1});
    QVERIFY(f.presenter().boxes[0].text.contains(QStringLiteral("notes.wav")));
    QCOMPARE(f.window().windowTitle(), title);
    QCOMPARE(f.window().document().recording_path(), ToQString(good));
    QCOMPARE(ListingLines(f.window()), listing);
    QCOMPARE(f.controls().program_text_view->toPlainText(), kProgramText);
  }

  void escapeCancelsAnImportAndKeepsTheCurrentRecording() {
    MainWindowFixture f;
    const auto file = f.folder() / "long.wav";
    std::vector<float> signal = ProgramSignal(44100);
    // Silence stretches the signal to 60 times its length, so that the conversion is still running
    // when the checks below look at it and when Esc arrives.
    signal.resize(signal.size() * 60, 0.0f);
    WriteSignal(file, signal, 1, 0, 44100, {});
    // The conversion runs in the background; the window takes keys meanwhile, and Esc stops it.
    QVERIFY(f.window().commands().ImportFile(ToQString(file)));
    QVERIFY(f.window().commands().Busy());
    QVERIFY(Panel(f, StatusPanel::kSelection).startsWith(QStringLiteral("Import: ")));
    QVERIFY(!f.window().commands().ImportFile(ToQString(file)));  // one job at a time
    QTest::keyClick(&f.window(), Qt::Key_Escape);
    QVERIFY(f.WaitIdle());
    // Nothing was loaded before the import, so keeping the current recording means here that the
    // document stays empty.
    QVERIFY(f.window().document().imported() == nullptr);
    QVERIFY(f.window().document().recording_path().isEmpty());
    QCOMPARE(Panel(f, StatusPanel::kSelection), QStringLiteral("Import abgebrochen"));
    QVERIFY(f.presenter().boxes.empty());
  }

  void aNativeFileOpensAndAnyOtherImportsByDropAndCommandLine() {
    MainWindowFixture f;
    const auto native = f.folder() / "native.wav";
    taperix::synth::WriteRecording(native, taperix::testing::kProgramBytes);
    const auto stereo = f.folder() / "stereo.wav";
    WriteSignal(stereo, ProgramSignal(44100), 2, 1, 44100, {});

    // Dropped: the native file goes through the Open command (no conversion, its own format).
    QMimeData data;
    // The drag and drop events keep only a pointer to this data, so it must outlive both of them.
    data.setUrls({QUrl::fromLocalFile(ToQString(native))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.window(), &enter);
    // Qt sends a drop only to a widget that accepted the drag's entry. The events are sent by hand
    // here, so that acceptance is checked separately.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f.window(), &drop);
    // Open finishes inside the drop's handler, so the result can be read without WaitIdle().
    QCOMPARE(f.window().document().recording_path(), ToQString(native));
    // A null imported() is what tells an opened recording from a converted one.
    QVERIFY(f.window().document().imported() == nullptr);
    QCOMPARE(Panel(f, StatusPanel::kSampleSize), QStringLiteral("Abtastgröße: 8"));

    // On the command line: the stereo file is imported.
    taperix::ui::OpenCommandLineFile(f.window(), {QStringLiteral("taperix"), ToQString(stereo)});
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.window().document().recording_path(), ToQString(stereo));
    QVERIFY(f.window().document().imported() != nullptr);
    QCOMPARE(Panel(f, StatusPanel::kChannels), QStringLiteral("Kanäle: 2"));
    f.controls().analyse_button->click();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.controls().program_text_view->toPlainText(), kProgramText);

    // Without an argument nothing happens.
    taperix::ui::OpenCommandLineFile(f.window(), {QStringLiteral("taperix")});
    QCOMPARE(f.window().document().recording_path(), ToQString(stereo));
  }

  void buttonsNameTheirHintsAndShortcuts() {
    MainWindowFixture f;
    auto* import_button = f.window().findChild<QToolButton*>(QStringLiteral("import_button"));
    auto* scan_button = f.window().findChild<QToolButton*>(QStringLiteral("scan_button"));
    auto* save_button = f.window().findChild<QToolButton*>(QStringLiteral("save_button"));
    // The three lookups give null for a missing name, so this check must stand before the first
    // use of the pointers.
    QVERIFY(import_button && scan_button && save_button);
    QCOMPARE(import_button->toolTip(),
             QStringLiteral("Aufnahme beliebigen Formats öffnen (Ctrl+I)"));
    QCOMPARE(scan_button->toolTip(), QStringLiteral("Band durchsuchen (F6)"));
    QCOMPARE(save_button->toolTip(), QStringLiteral("Als Aufnahme speichern (Ctrl+S)"));
    QCOMPARE(import_button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    QCOMPARE(f.controls().open_button->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(f.controls().analyse_button->shortcut(), QKeySequence(Qt::Key_F5));
    // With no recording loaded there are no channels to choose from, so the box starts hidden.
    QVERIFY(ChannelChoice(f)->isHidden());
  }
};

// Supplies main() with a QApplication and runs the slots. The .moc include after it is needed
// because a class with Q_OBJECT is defined in this .cc file.
QTEST_MAIN(MainWindowImportTest)
#include "main_window_import_test.moc"
