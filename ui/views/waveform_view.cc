#include "ui/views/waveform_view.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <algorithm>

#include "ui/guard.h"
#include "ui/view_geometry.h"
#include "ui/widgets/align_layout.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/wave_image.h"
#include "wave/file_util.h"
#include "wave/format_check.h"

namespace taperix::ui {

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kSelectionBlue = qRgb(0, 90, 255);
constexpr QRgb kTroubleRed = qRgb(255, 0, 0);
// A byte repaired by its parity: not ok, but most likely right.
constexpr QRgb kRepairedAmber = qRgb(255, 160, 0);
constexpr QRgb kTickBlue = qRgb(0, 0, 160);
constexpr int kBandAlpha = 70;

constexpr int kTriggerPanelWidth = 40;
constexpr int kZoomPanelWidth = 30;
constexpr int kLabelHeight = 13;

// A vertical track bar with its minimum at the top; the arrow keys move it by 1 towards the
// arrow, the page keys by its page size.
QSlider* MakeTrackBar(const QString& name, int minimum, int maximum, int position, int page_size,
                      int tick_frequency, QSlider::TickPosition ticks, QWidget* parent) {
  auto* track_bar = new QSlider(Qt::Vertical, parent);
  track_bar->setObjectName(name);
  track_bar->setRange(minimum, maximum);
  track_bar->setValue(position);
  track_bar->setSingleStep(1);
  track_bar->setPageStep(page_size);
  track_bar->setTickInterval(tick_frequency);
  track_bar->setTickPosition(ticks);
  track_bar->setInvertedAppearance(true);
  track_bar->setInvertedControls(true);
  // Track bars and labels paint their whole area over the panel below.
  track_bar->setAutoFillBackground(true);
  return track_bar;
}

QLabel* MakeLabel(const QString& name, const QString& caption, Qt::Alignment alignment,
                  QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setAutoFillBackground(true);
  return label;
}

// Whether the view can read the recording: one Import converted, or one in the native format.
bool Readable(const Document& document) {
  if (document.imported()) return true;
  const wave::WaveHeader& header = document.header();
  return header.status == wave::HeaderStatus::kOk && !wave::CheckWaveFormat(header);
}

}  // namespace

WaveformView::WaveformView(Document& document, ScrollBar& scroll, QWidget* parent)
    : Panel(QStringLiteral("waveform_panel"), parent), document_(document), scroll_(scroll) {
  CreateControls();
  LayOutControls();

  connect(trigger_slider_, &QSlider::valueChanged, this,
          [this] { Guarded([this] { ApplyViewSettings(); }); });
  connect(zoom_slider_, &QSlider::valueChanged, this,
          [this] { Guarded([this] { ApplyViewSettings(); }); });
  scroll_.SetOnScroll([this](ScrollCode, int& scroll_pos) {
    Guarded([this, scroll_pos] { DrawWaveform(scroll_pos); });
  });
  waveform_->installEventFilter(this);

  connect(&document_, &Document::recordingChanged, this, [this] {
    // A rejected recording leaves the last drawing and the scroll range.
    if (Readable(document_)) ShowRecording();
  });
  connect(&document_, &Document::currentProgramChanged, this,
          [this] { DrawWaveform(static_cast<int>(view_start_)); });
  connect(&document_, &Document::selectionChanged, this,
          [this](SelectedFrom from) { ShowSelection(from); });
}

void WaveformView::CreateControls() {
  trigger_panel_ = new Panel(QStringLiteral("trigger_panel"), this);
  zoom_panel_ = new Panel(QStringLiteral("zoom_panel"), this);

  // Blank until the view is drawn on: the panel behind it shows through.
  waveform_ = new WaveImage(this);
  waveform_->setObjectName(QStringLiteral("waveform"));

  trigger_slider_ = MakeTrackBar(QStringLiteral("trigger_slider"), 1, 100, 30, 5, 5,
                                 QSlider::TicksLeft, trigger_panel_);
  trigger_slider_->setToolTip(QStringLiteral("Trigger"));
  trigger_label_ = MakeLabel(QStringLiteral("trigger_label"), QStringLiteral("Trigger"),
                             Qt::AlignLeft, trigger_panel_);
  zoom_slider_ =
      MakeTrackBar(QStringLiteral("zoom_slider"), 1, 10, 2, 1, 1, QSlider::TicksRight, zoom_panel_);
  zoom_label_ = MakeLabel(QStringLiteral("zoom_label"), QStringLiteral("Zoom"), Qt::AlignHCenter,
                          zoom_panel_);
}

void WaveformView::LayOutControls() {
  aligned()->AddAligned(trigger_panel_, Align::kLeft, kTriggerPanelWidth);
  aligned()->AddAligned(zoom_panel_, Align::kRight, kZoomPanelWidth);
  aligned()->AddAligned(waveform_, Align::kClient);
  trigger_panel_->aligned()->AddAligned(trigger_label_, Align::kBottom, kLabelHeight);
  trigger_panel_->aligned()->AddAligned(trigger_slider_, Align::kClient);
  zoom_panel_->aligned()->AddAligned(zoom_label_, Align::kBottom, kLabelHeight);
  zoom_panel_->aligned()->AddAligned(zoom_slider_, Align::kClient);
}

void WaveformView::Guarded(const std::function<void()>& work) {
  RunGuarded(work, [this](const QString& message) { emit failed(message); });
}

int WaveformView::trigger_level() const { return trigger_slider_->value(); }

bool WaveformView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == waveform_ && event->type() == QEvent::MouseButtonPress) {
    const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
    Guarded([this, x] { SelectByteAtColumn(x); });
  }
  return Panel::eventFilter(watched, event);
}

void WaveformView::ShowRecording() {
  // Every recording in the accepted format gets a range the scroll bar takes, also one shorter
  // than the view or than the page size the previous recording left.
  const ScrollSettings settings = OpenScrollSettings(
      document_.header().data_size, waveform_->width(), scroll_.width(), scroll_.PageSize());
  scroll_.SetMin(settings.minimum);
  if (settings.page_size < scroll_.PageSize()) scroll_.SetPageSize(settings.page_size);
  scroll_.SetMax(settings.maximum);
  scroll_.SetPageSize(settings.page_size);
  scroll_.SetLargeChange(settings.large_change);

  ApplyViewSettings();
}

void WaveformView::ApplyViewSettings() {
  emit settingsApplied(trigger_slider_->value(), zoom_slider_->value());
  // Always from the second sample on, wherever the scroll bar stands; the bar keeps its place.
  DrawWaveform(1);
}

void WaveformView::ShowSelection(SelectedFrom from) {
  const ListedByte* byte = document_.SelectedByte();
  if (byte == nullptr || !byte->in_view || from == SelectedFrom::kWaveform) {
    // Nothing to scroll to (a byte of another recording has no place here), or the view that was
    // clicked stays where it is.
    DrawWaveform(static_cast<int>(view_start_));
    return;
  }
  scroll_.SetPosition(ScrollPositionFor(byte->span.first, scroll_.Min(), scroll_.Max()));
  // The view starts at the byte itself even where the bar cannot go that far.
  DrawWaveform(static_cast<int>(byte->span.first));
}

void WaveformView::DrawScope() {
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

void WaveformView::DrawWaveform(int scroll_pos) {
  const int width = waveform_->width();
  const int height = waveform_->height();
  // A view without area shows nothing, so there is nothing to draw or read.
  if (width <= 0 || height <= 0) return;

  DrawScope();
  view_start_ = scroll_pos;
  if (!document_.imported() && !wave::IsExistingFile(document_.recording_file())) return;

  // The file is held only while this drawing reads it.
  const auto samples = document_.OpenSamples();
  const wave::WaveHeader& header = document_.header();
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

// Only bytes of the recording the view shows are marked: a merged program's bytes from other
// recordings have no place here.
void WaveformView::DrawByteMarks() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) return;
  const int width = waveform_->width();
  const int height = waveform_->height();
  const int zoom = zoom_slider_->value();
  Canvas& canvas = waveform_->canvas();
  for (const ListedByte& byte : program->bytes) {
    if (byte.ok || !byte.in_view) continue;
    if (const auto columns = ByteColumns(byte.span, view_start_, zoom, width)) {
      canvas.Blend(columns->left, 1, columns->right, height - 1,
                   byte.repaired ? kRepairedAmber : kTroubleRed, kBandAlpha);
    }
  }
  const ListedByte* selected = document_.SelectedByte();
  if (selected == nullptr || !selected->in_view) return;
  if (const auto columns = ByteColumns(selected->span, view_start_, zoom, width)) {
    canvas.Blend(columns->left, 1, columns->right, height - 1, kSelectionBlue, kBandAlpha);
  }
  // Thin ticks at the bit boundaries, at the top and the bottom, so that the trace stays clear.
  const int tick = std::max(3, height / 8);
  canvas.SetPenColor(kTickBlue);
  for (const int x : BitBoundaryColumns(selected->span, view_start_, zoom, width)) {
    canvas.MoveTo(x, 1);
    canvas.LineTo(x, tick);
    canvas.MoveTo(x, height - 1 - tick);
    canvas.LineTo(x, height - 2);
  }
}

std::optional<ByteSpan> WaveformView::SelectedByte() const {
  const ListedByte* byte = document_.SelectedByte();
  if (byte == nullptr || !byte->in_view) return std::nullopt;
  return byte->span;
}

void WaveformView::SelectByteAtColumn(int x) {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) return;
  // The bytes in view, ordered by their place: a merge of two takes of this recording interleaves
  // them.
  std::vector<std::size_t> in_view;
  for (std::size_t k = 0; k < program->bytes.size(); ++k) {
    if (program->bytes[k].in_view) in_view.push_back(k);
  }
  std::stable_sort(in_view.begin(), in_view.end(), [program](std::size_t a, std::size_t b) {
    return program->bytes[a].span.first < program->bytes[b].span.first;
  });
  std::vector<ByteSpan> spans;
  spans.reserve(in_view.size());
  for (const std::size_t k : in_view) spans.push_back(program->bytes[k].span);
  const std::optional<std::size_t> found =
      ByteAtIndex(spans, IndexAtColumn(x, view_start_, zoom_slider_->value()));
  if (found) document_.SelectByte(in_view[*found], SelectedFrom::kWaveform);
}

}  // namespace taperix::ui
