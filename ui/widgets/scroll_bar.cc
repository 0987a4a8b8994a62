#include "ui/widgets/scroll_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace taperix::ui {

ScrollRangeError::ScrollRangeError()
    : std::runtime_error("Eigenschaft Scrollbar außerhalb des zulässigen Bereichs") {}

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  setRange(0, 100);
  setValue(0);
  setPageStep(0);
  setSingleStep(small_change_);
  // A tab stop like the window's other controls; its arrow and page keys scroll it.
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractSlider::actionTriggered, this, &ScrollBar::OnAction);
  connect(this, &QAbstractSlider::sliderReleased, this, &ScrollBar::OnSliderReleased);
}

void ScrollBar::SetMin(int min) {
  if (Max() < min || Max() < page_size_) throw ScrollRangeError();
  SetRange(min, Max());
}

void ScrollBar::SetMax(int max) {
  if (max < Min() || max < page_size_) throw ScrollRangeError();
  SetRange(Min(), max);
}

void ScrollBar::SetRange(int min, int max) {
  // QAbstractSlider moves the value into the new range itself and emits no action for it, so
  // no scroll handler runs.
  setRange(min, max);
}

void ScrollBar::SetPageSize(int page_size) {
  if (page_size == page_size_ || page_size > Max() || page_size < 0) return;
  page_size_ = page_size;
  setPageStep(page_size);  // the thumb's length; page steps use the large change
}

void ScrollBar::SetSmallChange(int small_change) {
  small_change_ = small_change;
  setSingleStep(small_change);  // the wheel scrolls in these steps too
}

void ScrollBar::SetLargeChange(int large_change) { large_change_ = large_change; }

void ScrollBar::SetPosition(int position) { setValue(position); }

int ScrollBar::Scroll(ScrollCode code, long long position) {
  int scroll_pos = static_cast<int>(std::clamp<long long>(position, Min(), Max()));
  if (on_scroll_) on_scroll_(code, scroll_pos);
  return std::clamp(scroll_pos, Min(), Max());
}

void ScrollBar::OnAction(int action) {
  // QAbstractSlider has moved the slider position by its own steps already; the value is still
  // the old one. Our own steps replace its.
  const long long current = value();
  int position = 0;
  switch (action) {
    case SliderSingleStepSub:
      position = Scroll(ScrollCode::kLineUp, current - small_change_);
      break;
    case SliderSingleStepAdd:
      position = Scroll(ScrollCode::kLineDown, current + small_change_);
      break;
    case SliderPageStepSub:
      position = Scroll(ScrollCode::kPageUp, current - large_change_);
      break;
    case SliderPageStepAdd:
      position = Scroll(ScrollCode::kPageDown, current + large_change_);
      break;
    case SliderToMinimum:
      position = Scroll(ScrollCode::kTop, Min());
      break;
    case SliderToMaximum:
      position = Scroll(ScrollCode::kBottom, Max());
      break;
    case SliderMove:
      position = Scroll(ScrollCode::kTrack, sliderPosition());
      break;
    default:
      return;
  }
  scrolled_since_press_ = true;
  setSliderPosition(position);
}

void ScrollBar::OnSliderReleased() {
  const int position = Scroll(ScrollCode::kPosition, sliderPosition());
  if (position != value()) setValue(position);
}

void ScrollBar::EndScroll() {
  scrolled_since_press_ = false;
  const int position = Scroll(ScrollCode::kEndScroll, value());
  if (position != value()) setValue(position);
}

void ScrollBar::mousePressEvent(QMouseEvent* event) {
  scrolled_since_press_ = false;
  QScrollBar::mousePressEvent(event);
  // Taking hold of the thumb counts as scrolling even before it moves: it is dropped again.
  if (isSliderDown()) scrolled_since_press_ = true;
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  QScrollBar::mouseReleaseEvent(event);
  if (scrolled_since_press_) EndScroll();
}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
  // Left and up scroll toward the minimum, right and down toward the maximum, whatever the
  // platform's slider conventions would do with them.
  SliderAction action = SliderNoAction;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      action = SliderSingleStepSub;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      action = SliderSingleStepAdd;
      break;
    case Qt::Key_PageUp:
      action = SliderPageStepSub;
      break;
    case Qt::Key_PageDown:
      action = SliderPageStepAdd;
      break;
    case Qt::Key_Home:
      action = SliderToMinimum;
      break;
    case Qt::Key_End:
      action = SliderToMaximum;
      break;
    default:
      QScrollBar::keyPressEvent(event);
      return;
  }
  event->accept();
  triggerAction(action);
}

void ScrollBar::keyReleaseEvent(QKeyEvent* event) {
  QScrollBar::keyReleaseEvent(event);
  if (!event->isAutoRepeat() && scrolled_since_press_) EndScroll();
}

void ScrollBar::wheelEvent(QWheelEvent* event) {
  QScrollBar::wheelEvent(event);
  if (scrolled_since_press_) EndScroll();
}

}  // namespace taperix::ui
