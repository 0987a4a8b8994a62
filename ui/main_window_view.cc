// The waveform view: the scope, the trace of the samples, and the track bars' settings.
#include <QSlider>

#include "ui/app_title.h"
#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/view_geometry.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/status_bar.h"
#include "ui/widgets/wave_image.h"
#include "wave/file_util.h"

namespace taperix::ui {

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

}  // namespace

void MainWindow::DrawScope() {
  const int width = waveform_->width();
  const int height = waveform_->height();
  const int mid = MidRow(height);
  const int trigger = trigger_slider_->value();
  Canvas& canvas = waveform_->canvas();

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

void MainWindow::DrawWaveform(int scroll_pos) {
  const int width = waveform_->width();
  const int height = waveform_->height();
  // A view without area shows nothing, so there is nothing to draw or read.
  if (width <= 0 || height <= 0) return;

  DrawScope();
  view_start_ = scroll_pos;
  if (!document_.imported() && !IsExistingFile(document_.recording_file())) return;

  // The file is held only while this drawing reads it.
  const auto samples = document_.OpenSamples();
  const WaveHeader& header = document_.header();
  Canvas& canvas = waveform_->canvas();
  canvas.SetPenColor(kBlack);
  const int zoom = zoom_slider_->value();
  const int mid = MidRow(height);
  const TraceSpan span =
      SamplesToTrace(header.data_start, header.data_end, scroll_pos, width, zoom);
  for (std::int64_t k = 0; k < span.count; ++k) {
    const std::uint16_t value = samples->ReadSample(span.first + static_cast<std::uint32_t>(k));
    const Point point = TracePoint(static_cast<int>(k), value, zoom, mid);
    canvas.LineTo(point.x, point.y);
  }
  DrawByteMarks();
}

void MainWindow::ApplyViewSettings() {
  status_bar_->SetPanelText(
      PanelIndex(StatusPanel::kTrigger),
      QStringLiteral("Trigger : ") + QString::number(trigger_slider_->value()));
  status_bar_->SetPanelText(
      PanelIndex(StatusPanel::kZoom),
      QStringLiteral("Zoom : ") + QString::number(zoom_slider_->value()) + QStringLiteral("x"));
  // Always from the second sample on, wherever the scroll bar stands; the bar keeps its place.
  DrawWaveform(1);
}

}  // namespace taperix::ui
