// The waveform view's handlers: the scope, the trace of the samples, and the track bars.
#include <QSlider>

#include "ui/app_title.h"
#include "ui/canvas.h"
#include "ui/status_bar.h"
#include "ui/tform1.h"
#include "ui/view_geometry.h"
#include "ui/wave_image.h"
#include "wave/file_util.h"

namespace taperix::ui {

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr int kTriggerPanel = 3;
constexpr int kZoomPanel = 4;

}  // namespace

void TForm1::DrawScope() {
  const int width = Image1->width();
  const int height = Image1->height();
  const int mid = MidRow(height);
  const int trigger = Trigger->value();
  Canvas& canvas = Image1->canvas();

  canvas.SetPenColor(kBlack);
  canvas.Rectangle(0, 0, width, height);  // a white scope in a black frame, erasing the last one
  canvas.MoveTo(0, mid);
  canvas.LineTo(width, mid);

  canvas.SetPenColor(kRed);
  canvas.MoveTo(0, LowerTriggerRow(height, trigger));
  canvas.LineTo(width, LowerTriggerRow(height, trigger));
  canvas.MoveTo(0, UpperTriggerRow(height, trigger));
  canvas.LineTo(width, UpperTriggerRow(height, trigger));

  // The trace starts on the mid line at the left edge.
  canvas.SetPenColor(kBlack);
  canvas.MoveTo(0, mid);
}

void TForm1::ScrollBar1Scroll(int scroll_pos) {
  const int width = Image1->width();
  const int height = Image1->height();
  // A view without area shows nothing, so there is nothing to draw or read.
  if (width <= 0 || height <= 0) return;

  DrawScope();
  const std::filesystem::path file_name = ToPath(DialogFileName());
  if (!IsExistingFile(file_name)) return;

  // The file is held only while this drawing reads it.
  SampleFile.Open(file_name);
  Canvas& canvas = Image1->canvas();
  canvas.SetPenColor(kBlack);
  const int zoom = Zoom->value();
  const int mid = MidRow(height);
  const TraceSpan span =
      SamplesToTrace(wave_header.data_start, wave_header.data_end, scroll_pos, width, zoom);
  for (std::int64_t k = 0; k < span.count; ++k) {
    const std::uint16_t value = SampleFile.ReadSample(span.first + static_cast<std::uint32_t>(k));
    const Point point = TracePoint(static_cast<int>(k), value, zoom, mid);
    canvas.LineTo(point.x, point.y);
  }
  SampleFile.Close();
}

void TForm1::TriggerChange() {
  StatusBar1->SetPanelText(kTriggerPanel,
                           QStringLiteral("Trigger : ") + QString::number(Trigger->value()));
  StatusBar1->SetPanelText(
      kZoomPanel, QStringLiteral("Zoom : ") + QString::number(Zoom->value()) + QStringLiteral("x"));
  // Always from the second sample on, wherever the scroll bar stands; the bar keeps its place.
  ScrollBar1Scroll(1);
}

}  // namespace taperix::ui
