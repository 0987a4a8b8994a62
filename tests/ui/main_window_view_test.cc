// The waveform view on the window: the scope, the trace of a small synthesized recording pixel by
// pixel, the track bars and the scroll bar driving it.
#include <QSlider>
#include <QTest>

#include "tests/ui/view_fixture.h"
#include "ui/status_panel.h"
#include "ui/view_geometry.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/status_bar.h"

using taperix::testing::Flat;
using taperix::testing::kBlack;
using taperix::testing::kRed;
using taperix::testing::kWhite;
using taperix::testing::ViewFixture;

using taperix::ui::PanelIndex;
using taperix::ui::StatusPanel;

namespace {

constexpr int kMid = 46;

// How many pixels of the picture have the colour, in rows first..last.
int Count(const QImage& picture, QRgb colour, int first_row, int last_row) {
  int n = 0;
  for (int y = first_row; y <= last_row; ++y) {
    for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

}  // namespace

class MainWindowViewTest : public QObject {
  Q_OBJECT

 private slots:
  void blankUntilTheFirstDrawing() {
    ViewFixture f;
    QVERIFY(!f.controls().waveform->HasPicture());
    QVERIFY(f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kTrigger)).isEmpty());
  }

  void withoutARecordingTheTrackBarsDrawTheEmptyScope() {
    ViewFixture f;
    f.controls().trigger_slider->setValue(31);
    QCOMPARE(f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kTrigger)),
             QStringLiteral("Trigger : 31"));
    QCOMPARE(f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kZoom)),
             QStringLiteral("Zoom : 2x"));
    const QImage& picture = f.controls().waveform->Picture();
    QCOMPARE(picture.size(), QSize(655, 92));
    // Frame, mid line and the red lines at 46 + 31 and 46 - 31, white in between.
    QCOMPARE(f.Pixel(0, 0), kBlack);
    QCOMPARE(f.Pixel(654, 91), kBlack);
    QCOMPARE(f.Pixel(654, 0), kBlack);
    QCOMPARE(f.Pixel(0, 91), kBlack);
    QCOMPARE(f.Pixel(300, kMid), kBlack);
    QCOMPARE(f.Pixel(1, 77), kRed);
    QCOMPARE(f.Pixel(653, 15), kRed);
    QCOMPARE(f.Pixel(300, 30), kWhite);
    // The red lines run over the frame's sides, being drawn after it.
    QCOMPARE(f.Pixel(0, 77), kRed);
    QCOMPARE(f.Pixel(654, 15), kRed);
    // Nothing else is black: the frame's sides, the mid line, no trace.
    QCOMPARE(Count(picture, kBlack, 1, 90), 2 * 90 - 4 + 653);
    QVERIFY(!taperix::testing::IsOpenHere(f.window().document().recording_file()));
  }

  void theScrollBarRedrawsTheEmptyScopeToo() {
    ViewFixture f;
    f.controls().waveform_scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QVERIFY(f.controls().waveform->HasPicture());
    QCOMPARE(f.Pixel(300, kMid), kBlack);
    QCOMPARE(f.controls().waveform_scroll->Position(), 8);
    QVERIFY(f.controls()
                .status_bar->PanelText(PanelIndex(StatusPanel::kTrigger))
                .isEmpty());  // only the track bars write it
  }

  void triggerLinesOutsideTheViewAreCutOff() {
    ViewFixture f;
    f.controls().trigger_slider->setValue(100);
    QCOMPARE(Count(f.controls().waveform->Picture(), kRed, 0, 91), 0);
    f.controls().trigger_slider->setValue(
        46);  // the upper line on the frame's top row, the lower at 92
    QCOMPARE(f.Pixel(300, 0), kRed);
    QCOMPARE(Count(f.controls().waveform->Picture(), kRed, 1, 91), 0);
  }

  // A small synthesized recording, quiet enough that every sample lies inside the view.
  void theTraceOfASynthesizedRecording_data() {
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("first_index");
    QTest::newRow("zoom 2 from index 1") << 2 << 1;
    QTest::newRow("zoom 1 from index 1") << 1 << 1;
    QTest::newRow("zoom 10 from index 1") << 10 << 1;
    QTest::newRow("zoom 2 scrolled to 1005") << 2 << 1005;
  }
  void theTraceOfASynthesizedRecording() {
    QFETCH(int, zoom);
    QFETCH(int, first_index);
    ViewFixture f;
    taperix::synth::SynthOptions options;
    options.amplitude = 40;
    options.leading_silence_seconds = 0.01;
    options.lead_in_seconds = 0.1;
    const std::vector<std::uint8_t> bytes = {0x00, 0x2B, 0xFF, 0x00};
    const std::vector<std::uint8_t> samples = taperix::synth::SynthesizeSamples(bytes, options);
    QVERIFY(samples.size() > 3000);
    f.Open(f.Write("small.wav", samples));
    f.controls().zoom_slider->setValue(zoom);
    if (first_index != 1) {
      f.controls().waveform_scroll->SetPosition(first_index - 655);
      f.controls().waveform_scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
    QCOMPARE(f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kZoom)),
             QStringLiteral("Zoom : %1x").arg(zoom));

    // Every trace point inside the frame is black; the line starts on the mid line.
    const taperix::ui::TraceSpan span = taperix::ui::SamplesToTrace(
        f.window().document().header().data_start, f.window().document().header().data_end,
        first_index, 655, zoom);
    QCOMPARE(span.count, std::int64_t{(655 + zoom - 1) / zoom + 1});
    int checked = 0;
    for (int k = 0; k < span.count; ++k) {
      const taperix::ui::Point p = taperix::ui::TracePoint(
          k, samples[static_cast<std::size_t>(first_index + k)], zoom, kMid);
      if (p.x <= 0 || p.x >= 654) continue;
      QVERIFY2(f.Pixel(p.x, p.y) == kBlack, qPrintable(QStringLiteral("k %1").arg(k)));
      ++checked;
    }
    QVERIFY(checked > 60);
    // Where the trace does not pass, the scope shows through: find a column it leaves alone at
    // the trigger rows (the tone never reaches 128 +- 30 at amplitude 40 and such columns exist).
    bool red_seen = false;
    for (int x = 1; x < 654; ++x) red_seen |= f.Pixel(x, 16) == kRed && f.Pixel(x, 76) == kRed;
    QVERIFY(red_seen);
    QVERIFY(!taperix::testing::IsOpenHere(f.window().document().recording_file()));
  }

  void atTheMaximumTheTraceEndsAtTheLastSample() {
    ViewFixture f;
    std::vector<std::uint8_t> samples = Flat(3000);
    samples.back() = 100;  // index 2999 at x = 654 when the view starts at 2345
    samples[2998] = 100;   // x = 653
    f.Open(f.Write("end.wav", samples));
    f.controls().zoom_slider->setValue(1);
    f.controls().waveform_scroll->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(f.controls().waveform_scroll->Position(), 2345);
    QCOMPARE(f.Pixel(653, 18), kBlack);
  }

  void aViewWithoutWidthDrawsNothing() {
    ViewFixture f;
    f.Open(f.Write("five.wav", Flat(55125)));
    f.controls().waveform->resize(0, 92);
    const QImage before = f.controls().waveform->Picture();
    f.controls().trigger_slider->setValue(20);
    QCOMPARE(f.controls().status_bar->PanelText(PanelIndex(StatusPanel::kTrigger)),
             QStringLiteral("Trigger : 20"));
    QCOMPARE(f.controls().waveform->Picture(), before);
    QVERIFY(!taperix::testing::IsOpenHere(f.window().document().recording_file()));
  }
};

QTEST_MAIN(MainWindowViewTest)
#include "main_window_view_test.moc"
