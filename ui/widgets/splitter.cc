/*
 * Turns a left-button drag on a thin bar into a new extent for the neighbouring control. The press
 * records the pointer position and both extents; each move works out the extent afresh from those
 * values and passes it to the layout. Clamping in one move therefore does not carry over into the
 * next.
 */
#include "ui/widgets/splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace taperix::ui {

namespace {
bool IsHorizontalDrag(Align align) { return align == Align::kLeft || align == Align::kRight; }
}  // namespace

int DraggedExtent(Align align, int start_extent, int other_extent, int moved) {
  // A bar aligned right or bottom sits before its control: moving it forward shrinks the control.
  const bool grows_forward = align == Align::kLeft || align == Align::kTop;
  const int wanted = start_extent + (grows_forward ? moved : -moved);
  // With start 200, other 100 and kMinSize 30 the result stays within 30..270. Including
  // start_extent in both bounds keeps least <= most, which std::clamp requires, and lets a control
  // that is already below 30 keep its size.
  const int most = std::max(start_extent, start_extent + other_extent - Splitter::kMinSize);
  const int least = std::min(start_extent, Splitter::kMinSize);
  return std::clamp(wanted, least, most);
}

Splitter::Splitter(Align align, AlignLayout* layout, QWidget* resized, QWidget* other,
                   QWidget* parent)
    : QWidget(parent), align_(align), layout_(layout), resized_(resized), other_(other) {
  setCursor(IsHorizontalDrag(align) ? Qt::SplitHCursor : Qt::SplitVCursor);
}

int Splitter::Along(const QPoint& point) const {
  return IsHorizontalDrag(align_) ? point.x() : point.y();
}

int Splitter::OtherExtent() const {
  return IsHorizontalDrag(align_) ? other_->width() : other_->height();
}

void Splitter::paintEvent(QPaintEvent* /*event*/) {
  // Qt knows no "active border" colour; the palette's mid tone is the nearest desktop colour.
  QPainter(this).fillRect(rect(), palette().color(QPalette::Mid));
}

void Splitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Global coordinates, since widget-relative ones would shift whenever the bar itself moves.
  drag_start_ = Along(event->globalPosition().toPoint());
  start_extent_ = layout_->Extent(resized_);
  start_other_ = OtherExtent();
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const int moved = Along(event->globalPosition().toPoint()) - drag_start_;
  layout_->SetExtent(resized_, DraggedExtent(align_, start_extent_, start_other_, moved));
}

void Splitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

}  // namespace taperix::ui
