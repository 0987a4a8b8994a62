// The Open command on the window: the dialog's settings, the outcomes for every kind of file, the
// scroll bar's new range, and what the view shows afterwards.
#include <QDir>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>

#include "tests/ui/view_fixture.h"
#include "ui/status_panel.h"
#include "ui/widgets/status_bar.h"

using taperix::synth::WaveFormat;
using taperix::testing::Flat;
using taperix::testing::kBlack;
using taperix::testing::ViewFixture;
using taperix::ui::BoxKind;

using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

// Puts something in both views and the panels, so that the tests can see them emptied or kept.
void FillViews(ViewFixture& f) {
  f.controls().program_text_view->setPlainText(QStringLiteral("P0 "));
  // The text differs from the header line a new window shows, so an emptied listing, a kept one
  // and a fresh one can be told apart.
  f.controls().listing_view->setPlainText(QStringLiteral("Step: Bin      Hex Code\n -7 : ..."));
}

// Takes a bare index, unlike the status bar's named panels, so that a test can loop over all of
// them.
QString Panel(ViewFixture& f, int panel) { return f.controls().status_bar->PanelText(panel); }

}  // namespace

// Open() runs the command with the dialog already answered: a path picks that file, and
// std::nullopt cancels. The pixel checks rest on one mapping: a sample lies at y = 46 + sample -
// 128, so 160 gives 78 and 100 gives 18. After an Open the trace starts at index 1, so index i
// lies at x = i - 1 at zoom 1x and at twice that at 2x.
class MainWindowOpenTest : public QObject {
  Q_OBJECT

 private slots:
  void setsTheDialogsFolderAndFilterOnEveryRun() {
    ViewFixture f;
    f.Open(std::nullopt);
    // The second run starts from the parent folder. A folder worked out once and kept would still
    // name the scratch folder's wav and fail the second comparison.
    QDir::setCurrent(QString::fromStdString(f.folder().path().parent_path().string()));
    f.Open(std::nullopt);
    QDir::setCurrent(QString::fromStdString(f.folder().path().string()));
    QCOMPARE(f.shown_dirs.size(), std::size_t{2});
    QCOMPARE(f.shown_dirs[0],
             QDir::toNativeSeparators(QString::fromStdString(f.folder().path().string()) + "/wav"));
    QCOMPARE(f.shown_dirs[1],
             QDir::toNativeSeparators(
                 QString::fromStdString(f.folder().path().parent_path().string()) + "/wav"));
    QCOMPARE(f.shown_filters[0],
             QStringLiteral("Wavedateien (*.wav)|*.WAV|alle Dateien (*.*)|*.*"));
  }

  void aCancelledFirstDialogEnablesAnalyseAndTheplayerOnly() {
    ViewFixture f;
    const QString caption = f.window().windowTitle();
    // Checked before the dialog runs, so that the enabled button further down is known to come
    // from the cancelled Open.
    QVERIFY(!f.controls().analyse_button->isEnabled());
    f.Open(std::nullopt);
    QCOMPARE(f.window().windowTitle(), caption);
    QVERIFY(f.window().document().recording_path().isEmpty());
    // Without an audio output the selection panel says so; every other panel stays empty.
    for (int panel = 0; panel < 7; ++panel) {
      // A missing audio output is reported in this panel and not in a box, which is why the
      // message list must be empty on every machine.
      if (panel == PanelIndex(StatusPanel::kSelection) && !f.controls().player->IsOpen()) {
        QVERIFY(Panel(f, panel).startsWith(QStringLiteral("Kein Audiogerät")));
      } else {
        QVERIFY(Panel(f, panel).isEmpty());
      }
    }
    // A cancelled Open leaves the listing's header line in place, whereas an Open with a name
    // clears the listing completely.
    QCOMPARE(f.controls().listing_view->toPlainText(), QStringLiteral("Step: Bin      Hex Code"));
    QVERIFY(!f.controls().waveform->HasPicture());
    QVERIFY(f.controls().analyse_button->isEnabled());
    QVERIFY(f.Texts(BoxKind::kMessage).empty());
    QVERIFY(f.PlayerPrepared());
  }

  void aFiveSecondRecordingAtTheDesignSize() {
    ViewFixture f;
    // The numbers below depend on these sizes: the scroll range subtracts the width of 655, and
    // the mid line at y = 46 is half the height of 92.
    QCOMPARE(f.controls().waveform->width(), 655);
    QCOMPARE(f.controls().waveform->height(), 92);
    QCOMPARE(f.controls().waveform_scroll->width(), 727);
    // Column 0 and column 654 are the frame's. Index 2 lies at x = 2 when the trace starts at
    // index 1 (at x = 4 if it started at index 0), index 327 at x = 652.
    std::vector<std::uint8_t> samples = Flat(55125);
    samples[2] = 160;
    samples[327] = 100;
    const QString name = f.Write("five.wav", samples);
    FillViews(f);
    f.Open(name);

    QCOMPARE(f.window().windowTitle(), QStringLiteral("Taperix ") + name);
    QVERIFY(f.controls().program_text_view->toPlainText().isEmpty());
    QVERIFY(f.controls().listing_view->toPlainText().isEmpty());
    QCOMPARE(Panel(f, 0), QStringLiteral("Kanäle: 1"));
    QCOMPARE(Panel(f, 1), QStringLiteral("Abtastrate: 11025"));
    QCOMPARE(Panel(f, 2), QStringLiteral("Abtastgröße: 8"));
    QCOMPARE(Panel(f, 3), QStringLiteral("Trigger : 30"));
    QCOMPARE(Panel(f, 4), QStringLiteral("Zoom : 2x"));
    // Empty, unless there is no audio output: the first Open says so there.
    QCOMPARE(Panel(f, 5).isEmpty(), f.controls().player->IsOpen());
    QCOMPARE(f.controls().waveform_scroll->Min(), 0);
    // 55125 samples less the 655 columns of the view.
    QCOMPARE(f.controls().waveform_scroll->Max(), 54470);
    QCOMPARE(f.controls().waveform_scroll->PageSize(), 8);
    QCOMPARE(f.controls().waveform_scroll->LargeChange(), 655);
    QCOMPARE(f.controls().waveform_scroll->SmallChange(), 8);
    QCOMPARE(f.controls().waveform_scroll->Position(), 0);
    QVERIFY(f.controls().analyse_button->isEnabled());
    QVERIFY(f.Texts(BoxKind::kMessage).empty());
    QVERIFY(f.PlayerPrepared());
    // The window must let go of the file between drawings. The test that deletes a recording after
    // opening it depends on this.
    QVERIFY(!taperix::testing::IsOpenHere(f.window().document().recording_file()));

    // Index 2 lies at x = 2 * (2 - 1) = 2, and its sample of 160 at y = 78.
    QCOMPARE(f.Pixel(2, 78), kBlack);
    QVERIFY(f.Pixel(4, 78) != kBlack);
    // Index 327 lies at x = 2 * (327 - 1) = 652, the last sample before the frame's column, and
    // its value of 100 gives y = 18.
    QCOMPARE(f.Pixel(652, 18), kBlack);
  }

  // Each row names the one message expected when several checks could fail. The stereo file at
  // 22050 Hz breaks both the rate and the channel rule and must report the rate, which fixes the
  // order of those two checks.
  void aWrongFormatShowsTheFirstFailingCheckOnly_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<quint32>("rate");
    QTest::addColumn<QString>("rate_panel");
    QTest::addColumn<QString>("message");
    QTest::newRow("16-bit mono") << 16 << 1 << quint32{11025} << "Abtastrate: 11025"
                                 << "Abtastgröße ist nicht 8 bit!";
    QTest::newRow("8-bit stereo 22050 Hz") << 8 << 2 << quint32{22050} << "Abtastrate: 22050"
                                           << "Abtastrate ist nicht 11025 bit/s!";
    QTest::newRow("8-bit stereo") << 8 << 2 << quint32{11025} << "Abtastrate: 11025"
                                  << "Wave ist nicht in Mono!";
    // The largest 32-bit rate must appear as 4294967295; if it passed through a signed int it
    // would show as -1.
    QTest::newRow("rate FF FF FF FF") << 8 << 1 << quint32{0xFFFFFFFFu} << "Abtastrate: 4294967295"
                                      << "Abtastrate ist nicht 11025 bit/s!";
  }
  void aWrongFormatShowsTheFirstFailingCheckOnly() {
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(quint32, rate);
    QFETCH(QString, rate_panel);
    QFETCH(QString, message);
    ViewFixture f;
    WaveFormat format;
    format.bits_per_sample = static_cast<std::uint16_t>(bits);
    format.channels = static_cast<std::uint16_t>(channels);
    format.sample_rate = rate;
    const QString name = f.Write("odd.wav", Flat(20000), format);
    FillViews(f);
    f.Open(name);

    QCOMPARE(f.window().windowTitle(), QStringLiteral("Taperix ") + name);
    QVERIFY(f.controls().listing_view->toPlainText().isEmpty());
    // The three format panels show what the header says even for a rejected file, so the user can
    // see the reason for the message.
    QCOMPARE(Panel(f, 0), QStringLiteral("Kanäle: %1").arg(channels));
    QCOMPARE(Panel(f, 1), rate_panel);
    QCOMPARE(Panel(f, 2), QStringLiteral("Abtastgröße: %1").arg(bits));
    QCOMPARE(f.Texts(BoxKind::kMessage), std::vector<QString>{message});
    QVERIFY(f.Texts(BoxKind::kError).empty());
    // Nothing after the message: scroll bar, view, Analyse and player stay as they were.
    QCOMPARE(f.controls().waveform_scroll->Max(), 100);
    QCOMPARE(f.controls().waveform_scroll->LargeChange(), 1);
    QVERIFY(!f.controls().waveform->HasPicture());
    QVERIFY(Panel(f, 3).isEmpty());
    QVERIFY(!f.controls().analyse_button->isEnabled());
    QVERIFY(!f.controls().player->IsOpen());
    // The rejected file still becomes the document's recording, which is why a later redraw can
    // read it.
    QCOMPARE(f.window().document().recording_path(), name);
  }

  void aNameForAFileThatDoesNotExist() {
    ViewFixture f;
    std::vector<std::uint8_t> samples = Flat(55125);
    samples[2] = 160;
    // A good recording comes first, so that the panels, the scroll range and the trace hold values
    // that the missing file could disturb.
    f.Open(f.Write("five.wav", samples));
    QCOMPARE(f.Pixel(2, 78), kBlack);
    f.boxes().clear();
    FillViews(f);
    // Only the path is built; nothing is written there.
    const QString missing = QString::fromStdString((f.folder() / "typed.wav").string());
    f.Open(missing);
    QCOMPARE(f.window().windowTitle(), QStringLiteral("Taperix ") + missing);
    QVERIFY(f.controls().program_text_view->toPlainText().isEmpty());
    QVERIFY(f.controls().listing_view->toPlainText().isEmpty());
    QCOMPARE(Panel(f, 1), QStringLiteral("Abtastrate: 11025"));  // the previous texts
    // The title and path follow the typed name, but the header's status records that there was no
    // file to read, and the format panels keep their old texts.
    QCOMPARE(f.window().document().header().status, taperix::wave::HeaderStatus::kNoFile);
    QVERIFY(f.Texts(BoxKind::kMessage).empty());
    QVERIFY(f.controls().analyse_button->isEnabled());
    QVERIFY(f.PlayerPrepared());
    QCOMPARE(f.controls().waveform_scroll->Max(), 54470);
    // The view now has no file to read: moving a track bar draws the scope alone.
    f.controls().trigger_slider->setValue(20);
    // The trace's sample was black here before. White shows that the redraw no longer used the
    // earlier recording.
    QCOMPARE(f.Pixel(2, 78), taperix::testing::kWhite);
  }

  void theThumbStaysOrMovesIntoASmallerRange() {
    ViewFixture f;
    f.Open(f.Write("five.wav", Flat(55125)));
    // 20000 lies inside the next file's range but beyond the range of the one-second file, so it
    // tests both cases.
    f.controls().waveform_scroll->SetPosition(20000);
    std::vector<std::uint8_t> longer = Flat(66150);
    longer[2] = 160;
    f.Open(f.Write("six.wav", longer));
    // Six seconds are 66150 samples, and 66150 - 655 = 65495.
    QCOMPARE(f.controls().waveform_scroll->Max(), 65495);
    QCOMPARE(f.controls().waveform_scroll->Position(), 20000);
    QCOMPARE(f.Pixel(2, 78), kBlack);  // the view starts at index 1 all the same
    f.Open(f.Write("one.wav", Flat(11025)));
    QCOMPARE(f.controls().waveform_scroll->Max(), 10370);
    // One second leaves 11025 - 655 = 10370, less than 20000, so the thumb moves to the new
    // maximum.
    QCOMPARE(f.controls().waveform_scroll->Position(), 10370);
  }

  // Recordings that are shorter than the view, or whose range falls below the page size the
  // previous one left, are accepted like any other.
  void shortRecordingsAreAccepted_data() {
    QTest::addColumn<bool>("after_five_seconds");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("page_size");
    QTest::newRow("1000 first") << false << 1000 << 345 << 0;
    QTest::newRow("1000 after 5 s") << true << 1000 << 345 << 8;
    QTest::newRow("655 first") << false << 655 << 0 << 0;
    QTest::newRow("655 after 5 s") << true << 655 << 0 << 0;
    QTest::newRow("600 first") << false << 600 << 0 << 0;
    QTest::newRow("660 after 5 s") << true << 660 << 5 << 5;
    QTest::newRow("no data after 5 s") << true << 0 << 0 << 0;
  }
  void shortRecordingsAreAccepted() {
    QFETCH(bool, after_five_seconds);
    QFETCH(int, samples);
    QFETCH(int, maximum);
    QFETCH(int, page_size);
    ViewFixture f;
    if (after_five_seconds) {
      f.Open(f.Write("five.wav", Flat(55125)));
      // 300 fits the range of 345 but none of the smaller ones, where Open must move the thumb
      // back.
      f.controls().waveform_scroll->SetPosition(300);
    }
    f.boxes().clear();
    // Cleared so that the trigger text checked below can only come from the Open under test.
    f.controls().status_bar->SetPanelText(PanelIndex(StatusPanel::kTrigger), QString());
    std::vector<std::uint8_t> data = Flat(static_cast<std::size_t>(samples));
    // The row without data has no index 2 to write to.
    if (samples > 2) data[2] = 160;
    f.Open(f.Write("short.wav", data));
    QCOMPARE(f.controls().waveform_scroll->Min(), 0);
    QCOMPARE(f.controls().waveform_scroll->Max(), maximum);
    QCOMPARE(f.controls().waveform_scroll->PageSize(), page_size);
    // The large change stays one view width even where the whole range is shorter than that.
    QCOMPARE(f.controls().waveform_scroll->LargeChange(), 655);
    QVERIFY(f.controls().waveform_scroll->Position() <= maximum);
    QCOMPARE(Panel(f, 3), QStringLiteral("Trigger : 30"));
    QVERIFY(f.controls().analyse_button->isEnabled());
    QVERIFY(f.Texts(BoxKind::kMessage).empty());
    QVERIFY(f.PlayerPrepared());
    // Without data there is no trace, so this place keeps the scope's white background.
    QCOMPARE(f.Pixel(2, 78), samples > 2 ? kBlack : taperix::testing::kWhite);
  }

  void aDeletedFileLeavesTheScopeAlone() {
    ViewFixture f;
    std::vector<std::uint8_t> samples = Flat(55125);
    samples[2] = 160;
    const QString name = f.Write("gone.wav", samples);
    f.Open(name);
    QCOMPARE(f.Pixel(2, 78), kBlack);
    std::filesystem::remove(name.toStdString());
    // Moving the slider makes the view draw again, and that drawing finds the file gone.
    f.controls().zoom_slider->setValue(1);
    // At 1x the sample would lie at x = 1 and at 2x it lay at x = 2, so both places are checked
    // for a leftover trace.
    QCOMPARE(f.Pixel(1, 78), taperix::testing::kWhite);
    QCOMPARE(f.Pixel(2, 78), taperix::testing::kWhite);
    QCOMPARE(f.Pixel(300, 46), kBlack);  // the mid line
    QCOMPARE(f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kZoom)),
             QStringLiteral("Zoom : 1x"));
  }

  void aRejected16BitFileIsDrawnByteWise() {
    ViewFixture f;
    f.Open(f.Write("five.wav", Flat(55125)));
    std::vector<std::uint8_t> bytes = Flat(4000);
    bytes[2] = 150;  // the low byte of the second 16-bit sample, read as an 8-bit sample
    bytes[3] = 110;
    WaveFormat format;
    format.bits_per_sample = 16;
    f.Open(f.Write("wide.wav", bytes, format));
    QCOMPARE(f.Texts(BoxKind::kMessage).size(), std::size_t{1});
    // A rejected Open draws nothing, so the slider is moved to force a drawing. At 1x neighbouring
    // bytes land in neighbouring columns.
    f.controls().zoom_slider->setValue(1);
    // Byte 2 lies at x = 1 and y = 68, byte 3 at x = 2 and y = 28. Read as one 16-bit sample, the
    // pair could not give two separate points.
    QCOMPARE(f.Pixel(1, 46 + 150 - 128), kBlack);
    QCOMPARE(f.Pixel(2, 46 + 110 - 128), kBlack);
  }
};

// Runs the slots in the order they are declared, calling a test once for each row of the _data
// slot that shares its name.
QTEST_MAIN(MainWindowOpenTest)
#include "main_window_open_test.moc"
