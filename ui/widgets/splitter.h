// A splitter bar: dragging it changes the extent of the control it is aligned against.
#ifndef TAPERIX_UI_WIDGETS_SPLITTER_H_
#define TAPERIX_UI_WIDGETS_SPLITTER_H_

#include <QPoint>
#include <QWidget>

#include "ui/widgets/align_layout.h"

namespace taperix::ui {

// The new extent of the resized control for a drag of `moved` pixels (towards the right or the
// bottom when positive) from `start_extent`. Neither the resized control nor the one that takes
// up the rest (`other_extent` now) gets smaller than kMinSize; the bar of a right or bottom
// aligned control grows it when dragged left or up.
int DraggedExtent(Align align, int start_extent, int other_extent, int moved);

class Splitter final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinSize = 30;

  // align is the splitter's own alignment (kLeft, kRight, kTop or kBottom); resized is the
  // control next to it on that side, placed by layout; other is the control on the other side
  // whose size takes up the difference.
  Splitter(Align align, AlignLayout* layout, QWidget* resized, QWidget* other, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int Along(const QPoint& point) const;
  int OtherExtent() const;

  Align align_;
  AlignLayout* layout_;
  QWidget* resized_;
  QWidget* other_;
  bool dragging_ = false;
  int drag_start_ = 0;
  int start_extent_ = 0;
  int start_other_ = 0;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_SPLITTER_H_
