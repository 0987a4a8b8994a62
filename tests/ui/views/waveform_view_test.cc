// The waveform view over a document: what it draws when the document's recording, programs and
// selection change, and what its clicks and track bars do.
#include "ui/views/waveform_view.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "tests/ui/views/view_test_support.h"
#include "ui/byte_geometry.h"
#include "ui/document.h"
#include "ui/view_geometry.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/wave_image.h"

using taperix::testing::MadeUpProgram;
using taperix::testing::ReplaceWithRecording;
using taperix::testing::Silence;
using taperix::testing::TempDir;
using taperix::ui::ByteSpan;
using taperix::ui::Document;
using taperix::ui::ProgramSource;
using taperix::ui::ScrollBar;
using taperix::ui::SelectedFrom;
using taperix::ui::WaveformView;
using taperix::ui::WaveImage;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// A shown view 500 columns of trace wide (the track bars' panels and the bevel take the rest),
// with its scroll bar below it, over a document holding a recording of 20000 quiet samples.
struct ViewOverDocument {
  ViewOverDocument() {
    scroll = new ScrollBar(&host);
    scroll->setGeometry(0, 94, 572, 17);
    view = new WaveformView(document, *scroll, &host);
    view->setGeometry(0, 0, 572, 94);
    host.resize(572, 111);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) qWarning("the view was not shown");
    trace = view->findChild<WaveImage*>(QStringLiteral("waveform"));
    ReplaceWithRecording(document, folder, "quiet.wav", Silence(20000));
  }

  // Whether column x of the trace is tinted (not white) at a row between the upper trigger line
  // and the trace (the bit ticks stay nearer the edges).
  bool Tinted(int x) const { return trace->Picture().pixel(x, 30) != kWhite; }
  QColor At(int x) const { return QColor(trace->Picture().pixel(x, 30)); }

  TempDir folder;
  Document document;
  QWidget host;
  ScrollBar* scroll = nullptr;
  WaveformView* view = nullptr;
  WaveImage* trace = nullptr;
};

}  // namespace

class WaveformViewTest : public QObject {
  Q_OBJECT

 private slots:
  void aReadableRecordingIsDrawnFromItsSecondSample() {
    ViewOverDocument f;
    QCOMPARE(f.trace->width(), 500);
    QVERIFY(f.trace->HasPicture());
    QCOMPARE(f.view->ViewStart(), std::int64_t{1});
    // The scroll bar's range covers the recording, less the view's width.
    QVERIFY(f.scroll->Max() > 0);
    QVERIFY(f.scroll->Max() < 20000);
  }

  void aRejectedRecordingLeavesTheLastDrawingAndRange() {
    ViewOverDocument f;
    f.scroll->SetPosition(3000);
    const QImage before = f.trace->Picture();
    const int max = f.scroll->Max();
    QSignalSpy applied(f.view, &WaveformView::settingsApplied);
    taperix::wave::WaveFormat stereo;
    stereo.channels = 2;
    ReplaceWithRecording(f.document, f.folder, "stereo.wav", Silence(20000), stereo);
    QCOMPARE(applied.count(), 0);
    QCOMPARE(f.trace->Picture(), before);
    QCOMPARE(f.scroll->Max(), max);
  }

  void theTrackBarsApplyTheirSettingsAndDrawFromTheStartAgain() {
    ViewOverDocument f;
    f.scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QVERIFY(f.view->ViewStart() > 1);
    QSignalSpy applied(f.view, &WaveformView::settingsApplied);
    f.view->trigger_slider()->setValue(12);
    QCOMPARE(f.view->trigger_level(), 12);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.at(0).at(0).toInt(), 12);
    QCOMPARE(applied.at(0).at(1).toInt(), 2);  // the zoom as it stands
    QCOMPARE(f.view->ViewStart(), std::int64_t{1});
  }

  void aByteSelectedInTheListingScrollsTheViewToItAndMarksIt() {
    ViewOverDocument f;
    f.document.ReplacePrograms(ProgramSource::kScan, {MadeUpProgram(5, 8001, 100)});
    QVERIFY(!f.view->SelectedByte());
    f.document.SelectByte(2, SelectedFrom::kListing);
    const ByteSpan span{8201, 8300};
    QCOMPARE(f.view->SelectedByte(), std::optional<ByteSpan>(span));
    QCOMPARE(f.view->ViewStart(), span.first);
    QCOMPARE(f.scroll->Position(),
             taperix::ui::ScrollPositionFor(span.first, f.scroll->Min(), f.scroll->Max()));
    // The byte starts at the left edge and runs 200 columns at zoom 2 (two columns a sample):
    // blue there, white after.
    QVERIFY(f.At(100).blue() > f.At(100).red());
    QVERIFY(!f.Tinted(300));
  }

  void aByteSelectedInTheViewLeavesItWhereItIs() {
    ViewOverDocument f;
    f.document.ReplacePrograms(ProgramSource::kScan, {MadeUpProgram(5, 1, 100)});
    f.document.SelectByte(3, SelectedFrom::kWaveform);
    QCOMPARE(f.view->ViewStart(), std::int64_t{1});
    QCOMPARE(f.scroll->Position(), 0);
    QVERIFY(f.view->SelectedByte().has_value());
  }

  void aClickSelectsTheByteDrawnThere() {
    ViewOverDocument f;
    f.document.ReplacePrograms(ProgramSource::kScan, {MadeUpProgram(2, 1, 100)});
    QSignalSpy selected(&f.document, &Document::selectionChanged);
    // At zoom 2 from index 1, column 250 shows index 126: the second byte.
    QTest::mouseClick(f.trace, Qt::LeftButton, {}, QPoint(250, 40));
    QCOMPARE(f.document.selected_byte(), std::optional<std::size_t>(1));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<SelectedFrom>(), SelectedFrom::kWaveform);
    QCOMPARE(f.view->ViewStart(), std::int64_t{1});
    // Past the last byte (index 201 on) a click selects nothing new.
    QTest::mouseClick(f.trace, Qt::LeftButton, {}, QPoint(490, 40));
    QCOMPARE(f.document.selected_byte(), std::optional<std::size_t>(1));
  }

  void notOkBytesOfThisRecordingAreBandedRed() {
    ViewOverDocument f;
    // 100 columns a byte at zoom 2.
    taperix::ui::ListedProgram program = MadeUpProgram(4, 1, 50, {1, 3});
    // A merged program's byte from another recording has no place in the view.
    program.bytes[3].in_view = false;
    f.document.ReplacePrograms(ProgramSource::kScan, {program});
    QVERIFY(!f.Tinted(50));                       // byte 0, ok
    QVERIFY(f.At(150).red() > f.At(150).blue());  // byte 1, not ok
    QVERIFY(!f.Tinted(250));                      // byte 2, ok
    QVERIFY(!f.Tinted(350));                      // byte 3, not ok but in another recording
    // A new recording takes the programs and their marks with it.
    ReplaceWithRecording(f.document, f.folder, "next.wav", Silence(20000));
    QVERIFY(!f.Tinted(150));
  }
};

QTEST_MAIN(WaveformViewTest)
#include "waveform_view_test.moc"
