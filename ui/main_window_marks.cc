// The listing tied to the waveform: a listing line scrolls the view to its byte and marks it, a
// click in the view selects the byte's line, and bytes that are not ok show as red bands. Only
// bytes of the recording the view shows take part: a merged program's bytes from other recordings
// have no place there.
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

#include "ui/main_window.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/wave_image.h"

namespace taperix::ui {

namespace {

constexpr QRgb kSelectionBlue = qRgb(0, 90, 255);
constexpr QRgb kTroubleRed = qRgb(255, 0, 0);
constexpr QRgb kTickBlue = qRgb(0, 0, 160);
constexpr int kBandAlpha = 70;

}  // namespace

void MainWindow::MarkListingLines() {
  QList<QTextEdit::ExtraSelection> marks;
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) {
    listing_view_->setExtraSelections(marks);
    return;
  }
  auto mark_line = [&](std::size_t byte, const QColor& colour) {
    QTextEdit::ExtraSelection mark;
    mark.cursor =
        QTextCursor(listing_view_->document()->findBlockByNumber(static_cast<int>(byte) + 1));
    mark.format.setBackground(colour);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
  };
  for (std::size_t k = 0; k < program->bytes.size(); ++k) {
    if (!program->bytes[k].ok) mark_line(k, QColor(255, 150, 150));
  }
  // The selected line last, so that it shows over a red one.
  if (const auto selected = document_.selected_byte()) mark_line(*selected, QColor(150, 180, 255));
  listing_view_->setExtraSelections(marks);
}

void MainWindow::DrawByteMarks() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) return;
  const int width = waveform_->width();
  const int height = waveform_->height();
  const int zoom = zoom_slider_->value();
  Canvas& canvas = waveform_->canvas();
  for (const ListedByte& byte : program->bytes) {
    if (byte.ok || !byte.in_view) continue;
    if (const auto columns = ByteColumns(byte.span, view_start_, zoom, width)) {
      canvas.Blend(columns->left, 1, columns->right, height - 1, kTroubleRed, kBandAlpha);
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

void MainWindow::SelectListingLine(int line) {
  std::optional<std::size_t> byte;
  if (line >= 1) byte = static_cast<std::size_t>(line - 1);
  document_.SelectByte(byte, SelectedFrom::kListing);
}

std::optional<ByteSpan> MainWindow::SelectedByte() const {
  const ListedByte* byte = document_.SelectedByte();
  if (byte == nullptr || !byte->in_view) return std::nullopt;
  return byte->span;
}

void MainWindow::SelectByteAtColumn(int x) {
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
