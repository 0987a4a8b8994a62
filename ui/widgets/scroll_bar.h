// The window's horizontal scroll bar: a QScrollBar that keeps the settings and the scroll events
// the waveform view is written for.
//
// Settings: a minimum and a maximum (positions run from one to the other, both included), a page
// size (only the length of the thumb), a small change (arrows) and a large change (page steps).
//  * Setting the minimum or the maximum throws ScrollRangeError, and changes nothing, when the
//    maximum would lie below the minimum or below the page size.
//  * A page size equal to the current one, greater than the maximum, or negative is ignored.
//  * When the range changes, the position is moved into it (to the nearer end) if it lies
//    outside; this calls no scroll handler. Neither does SetPosition.
//
// Scroll events: the handler is called for every scroll step the user makes, with the position
// the bar is about to take, which the handler may change:
//  * arrow buttons and arrow keys: the position minus or plus the small change;
//  * a click in the track and the page keys: minus or plus the large change;
//  * dragging the thumb: the thumb's position at every move, and once more where it is dropped;
//  * Home and End: the minimum and the maximum;
// each kept within the range; and once more, with the current position, when the user lets go of
// the mouse button or the key (the closing call). An arrow click therefore calls it twice.
// The mouse wheel moves like a short drag (the thumb's new position), followed by the closing call.
#ifndef TAPERIX_UI_WIDGETS_SCROLL_BAR_H_
#define TAPERIX_UI_WIDGETS_SCROLL_BAR_H_

#include <QScrollBar>
#include <functional>
#include <stdexcept>

namespace taperix::ui {

enum class ScrollCode {
  kLineUp,
  kLineDown,
  kPageUp,
  kPageDown,
  kPosition,  // the thumb was dropped
  kTrack,     // the thumb is being dragged
  kTop,
  kBottom,
  kEndScroll,  // the closing call
};

// A range the scroll bar refuses. what() is the user-facing message (UTF-8).
class ScrollRangeError : public std::runtime_error {
 public:
  ScrollRangeError();
};

class ScrollBar final : public QScrollBar {
  Q_OBJECT

 public:
  using ScrollHandler = std::function<void(ScrollCode code, int& scroll_pos)>;

  explicit ScrollBar(QWidget* parent = nullptr);

  int Min() const { return minimum(); }
  int Max() const { return maximum(); }
  int Position() const { return value(); }
  int PageSize() const { return page_size_; }
  int SmallChange() const { return small_change_; }
  int LargeChange() const { return large_change_; }

  void SetMin(int min);
  void SetMax(int max);
  void SetPageSize(int page_size);
  void SetSmallChange(int small_change);
  void SetLargeChange(int large_change);
  void SetPosition(int position);

  void SetOnScroll(ScrollHandler handler) { on_scroll_ = std::move(handler); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void SetRange(int min, int max);
  void OnAction(int action);
  void OnSliderReleased();
  // Calls the handler with position and returns the position it leaves, kept within the range.
  int Scroll(ScrollCode code, long long position);
  void EndScroll();

  int page_size_ = 0;
  int small_change_ = 1;
  int large_change_ = 1;
  bool scrolled_since_press_ = false;
  ScrollHandler on_scroll_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_SCROLL_BAR_H_
