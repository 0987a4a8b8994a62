// The listing tied to the waveform: a listing line scrolls the view to its byte and marks it, a
// click in the view selects the byte's line, and bytes that are not ok show as red bands.
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/status_bar.h"
#include "ui/widgets/wave_image.h"

namespace taperix::ui {

namespace {

constexpr QRgb kSelectionBlue = qRgb(0, 90, 255);
constexpr QRgb kTroubleRed = qRgb(255, 0, 0);
constexpr QRgb kTickBlue = qRgb(0, 0, 160);
constexpr int kBandAlpha = 70;

}  // namespace

void MainWindow::ForgetDecodedBytes() {
  listed_bytes_.clear();
  selected_byte_.reset();
  listing_view_->setExtraSelections({});
}

void MainWindow::MarkListingLines() {
  QList<QTextEdit::ExtraSelection> marks;
  auto mark_line = [&](std::size_t byte, const QColor& colour) {
    QTextEdit::ExtraSelection mark;
    mark.cursor =
        QTextCursor(listing_view_->document()->findBlockByNumber(static_cast<int>(byte) + 1));
    mark.format.setBackground(colour);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
  };
  for (std::size_t k = 0; k < listed_bytes_.size(); ++k) {
    if (!listed_bytes_[k].ok) mark_line(k, QColor(255, 150, 150));
  }
  // The selected line last, so that it shows over a red one.
  if (selected_byte_) mark_line(*selected_byte_, QColor(150, 180, 255));
  listing_view_->setExtraSelections(marks);
}

void MainWindow::DrawByteMarks() {
  const int width = waveform_->width();
  const int height = waveform_->height();
  const int zoom = zoom_slider_->value();
  Canvas& canvas = waveform_->canvas();
  for (const ListedByte& byte : listed_bytes_) {
    if (byte.ok) continue;
    if (const auto columns = ByteColumns(byte.span, view_start_, zoom, width)) {
      canvas.Blend(columns->left, 1, columns->right, height - 1, kTroubleRed, kBandAlpha);
    }
  }
  if (!selected_byte_ || *selected_byte_ >= listed_bytes_.size()) return;
  const ByteSpan span = listed_bytes_[*selected_byte_].span;
  if (const auto columns = ByteColumns(span, view_start_, zoom, width)) {
    canvas.Blend(columns->left, 1, columns->right, height - 1, kSelectionBlue, kBandAlpha);
  }
  // Thin ticks at the bit boundaries, at the top and the bottom, so that the trace stays clear.
  const int tick = std::max(3, height / 8);
  canvas.SetPenColor(kTickBlue);
  for (const int x : BitBoundaryColumns(span, view_start_, zoom, width)) {
    canvas.MoveTo(x, 1);
    canvas.LineTo(x, tick);
    canvas.MoveTo(x, height - 1 - tick);
    canvas.LineTo(x, height - 2);
  }
}

void MainWindow::SelectListingLine(int line) {
  selected_byte_.reset();
  if (line >= 1 && static_cast<std::size_t>(line) <= listed_bytes_.size()) {
    selected_byte_ = static_cast<std::size_t>(line - 1);
  }
  if (!selected_byte_) {
    MarkListingLines();
    DrawWaveform(static_cast<int>(view_start_));
    return;
  }
  MarkListingLines();
  const ListedByte& byte = listed_bytes_[*selected_byte_];
  const int position =
      ScrollPositionFor(byte.span.first, waveform_scroll_->Min(), waveform_scroll_->Max());
  waveform_scroll_->SetPosition(position);
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kSelection),
                            QStringLiteral("Zeit: %1 s").arg(byte.seconds, 0, 'f', 3) +
                                (byte.ok ? QString() : QStringLiteral(" (nicht ok)")));
  // The view starts at the byte itself even where the bar cannot go that far.
  DrawWaveform(static_cast<int>(byte.span.first));
}

std::optional<ByteSpan> MainWindow::SelectedByte() const {
  if (!selected_byte_ || *selected_byte_ >= listed_bytes_.size()) return std::nullopt;
  return listed_bytes_[*selected_byte_].span;
}

void MainWindow::SelectByteAtColumn(int x) {
  std::vector<ByteSpan> spans;
  spans.reserve(listed_bytes_.size());
  for (const ListedByte& byte : listed_bytes_) spans.push_back(byte.span);
  const std::optional<std::size_t> found =
      ByteAtIndex(spans, IndexAtColumn(x, view_start_, zoom_slider_->value()));
  if (!found) return;
  const int line = static_cast<int>(*found) + 1;
  QTextCursor cursor(listing_view_->document()->findBlockByNumber(line));
  listing_view_->setTextCursor(cursor);
  listing_view_->centerCursor();
  selected_byte_ = found;
  MarkListingLines();
  const ListedByte& byte = listed_bytes_[*found];
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kSelection),
                            QStringLiteral("Zeit: %1 s").arg(byte.seconds, 0, 'f', 3) +
                                (byte.ok ? QString() : QStringLiteral(" (nicht ok)")));
  DrawWaveform(static_cast<int>(view_start_));
}

}  // namespace taperix::ui
