/*
 * Turns a list of edge alignments into rectangles and gives them to a layout's widgets.
 * ArrangeAligned does the arithmetic without touching a widget; setGeometry feeds it the
 * placements in entry order and hands the results back by index. The order in entries_ therefore
 * decides which control gets a corner.
 */
#include "ui/widgets/align_layout.h"

#include <QWidget>
#include <algorithm>

namespace taperix::ui {

std::vector<QRect> ArrangeAligned(const QRect& client, std::span<const AlignedExtent> controls) {
  int left = client.left();
  int top = client.top();
  int right = client.left() + client.width();  // one past the last column
  int bottom = client.top() + client.height();
  std::vector<QRect> bounds;
  bounds.reserve(controls.size());
  // In a client of 100 by 50 at the origin, a top control of 10 gets (0, 0, 100, 10), a left one
  // of 30 after it (0, 10, 30, 40), and a client one then (30, 10, 70, 40).
  for (const AlignedExtent& control : controls) {
    const int free_width = std::max(0, right - left);
    const int free_height = std::max(0, bottom - top);
    // A negative extent counts as zero; otherwise it would push the edge outwards and enlarge the
    // free space.
    const int extent = std::max(0, control.extent);
    switch (control.align) {
      case Align::kTop: {
        const int height = std::min(extent, free_height);
        bounds.emplace_back(left, top, free_width, height);
        top += height;
        break;
      }
      case Align::kBottom: {
        const int height = std::min(extent, free_height);
        // The edge moves first here, as on the right: bottom is one past the last free row, so
        // after the step it is the control's top row.
        bottom -= height;
        bounds.emplace_back(left, bottom, free_width, height);
        break;
      }
      case Align::kLeft: {
        const int width = std::min(extent, free_width);
        bounds.emplace_back(left, top, width, free_height);
        left += width;
        break;
      }
      case Align::kRight: {
        const int width = std::min(extent, free_width);
        right -= width;
        bounds.emplace_back(right, top, width, free_height);
        break;
      }
      // No edge moves, so a control listed after this one is placed in the same space and overlaps
      // it.
      case Align::kClient:
        bounds.emplace_back(left, top, free_width, free_height);
        break;
    }
  }
  return bounds;
}

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
}

AlignLayout::~AlignLayout() {
  // The layout owns its items, but deleting a QWidgetItem leaves its widget alone; that belongs to
  // its parent.
  for (const Entry& entry : entries_) delete entry.item;
}

void AlignLayout::AddAligned(QWidget* widget, Align align, int extent) {
  // Makes the widget a child of the layout's parent widget, which creating the item does not do.
  addChildWidget(widget);
  entries_.append(Entry{new QWidgetItem(widget), AlignedExtent{align, extent}});
  invalidate();
}

void AlignLayout::SetExtent(QWidget* widget, int extent) {
  const int index = IndexOf(widget);
  if (index < 0 || entries_[index].placement.extent == extent) return;
  entries_[index].placement.extent = extent;
  // Rearranged at once, so that a dragged splitter follows the mouse; invalidate() forgets the
  // geometry, so it is kept first.
  const QRect rect = geometry();
  invalidate();
  setGeometry(rect);
}

int AlignLayout::Extent(const QWidget* widget) const {
  const int index = IndexOf(widget);
  return index < 0 ? 0 : entries_[index].placement.extent;
}

int AlignLayout::IndexOf(const QWidget* widget) const {
  for (int index = 0; index < entries_.size(); ++index) {
    if (entries_[index].item->widget() == widget) return index;
  }
  return -1;
}

void AlignLayout::addItem(QLayoutItem* item) {
  // Items added without an alignment fill what is left.
  entries_.append(Entry{item, AlignedExtent{Align::kClient, 0}});
}

QLayoutItem* AlignLayout::itemAt(int index) const {
  return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
  if (index < 0 || index >= entries_.size()) return nullptr;
  // The item leaves the list and now belongs to the caller, so the destructor won't delete it.
  // Later entries move down by one index.
  return entries_.takeAt(index).item;
}

int AlignLayout::count() const { return static_cast<int>(entries_.size()); }

QSize AlignLayout::minimumSize() const {
  // Enough room for every control that keeps its extent; client-aligned ones may shrink to
  // nothing.
  int width = 0;
  int height = 0;
  for (const Entry& entry : entries_) {
    switch (entry.placement.align) {
      case Align::kTop:
      case Align::kBottom:
        // A top of 20, a bottom of 10 and a left of 40 ask for 40 by 30, plus the margins.
        height += entry.placement.extent;
        break;
      case Align::kLeft:
      case Align::kRight:
        width += entry.placement.extent;
        break;
      case Align::kClient:
        break;
    }
  }
  const QMargins margins = contentsMargins();
  return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize AlignLayout::sizeHint() const { return minimumSize(); }

void AlignLayout::setGeometry(const QRect& rect) {
  // The base class stores rect, which contentsRect() below and geometry() in SetExtent read, so
  // this comes first.
  QLayout::setGeometry(rect);
  std::vector<AlignedExtent> placements;
  placements.reserve(static_cast<std::size_t>(entries_.size()));
  for (const Entry& entry : entries_) placements.push_back(entry.placement);
  const std::vector<QRect> bounds = ArrangeAligned(contentsRect(), placements);
  for (int index = 0; index < entries_.size(); ++index) {
    const QRect& bound = bounds[static_cast<std::size_t>(index)];
    // Widgets get exactly their bounds; QWidgetItem would bend them to size hints.
    if (QWidget* widget = entries_[index].item->widget()) {
      widget->setGeometry(bound);
    } else {
      entries_[index].item->setGeometry(bound);
    }
  }
}

}  // namespace taperix::ui
