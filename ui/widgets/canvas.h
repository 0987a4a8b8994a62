// Drawing on a picture the way the waveform view needs it: a pen colour, a pen position, framed
// and filled rectangles and straight lines, all exactly one pixel wide, solid and without any
// smoothing, so that every pixel a drawing touches is predictable.
#ifndef TAPERIX_UI_WIDGETS_CANVAS_H_
#define TAPERIX_UI_WIDGETS_CANVAS_H_

#include <QColor>
#include <QImage>
#include <QPoint>
#include <functional>

namespace taperix::ui {

class Canvas {
 public:
  // Draws on *image, which must outlive the canvas. changed is called after every drawing
  // operation (for example to repaint the widget that shows the picture).
  explicit Canvas(QImage* image, std::function<void()> changed = {});

  QRgb PenColor() const { return pen_color_; }
  void SetPenColor(QRgb color) { pen_color_ = color; }
  QRgb BrushColor() const { return brush_color_; }
  void SetBrushColor(QRgb color) { brush_color_ = color; }
  QPoint PenPos() const { return pen_pos_; }

  // Fills the pixels from (x1, y1) up to but not including (x2, y2) with the brush colour and
  // frames them with a one-pixel border in the pen colour.
  void Rectangle(int x1, int y1, int x2, int y2);

  // Mixes color into the pixels from (x1, y1) up to but not including (x2, y2), alpha parts of
  // 255 of it: a translucent band that leaves what lies below visible. Cut to the picture.
  void Blend(int x1, int y1, int x2, int y2, QRgb color, int alpha);

  // Moves the pen without drawing.
  void MoveTo(int x, int y) { pen_pos_ = {x, y}; }

  // Draws a straight line from the pen position to (x, y), both end pixels included, and leaves
  // the pen there. Pixels outside the picture are cut off.
  void LineTo(int x, int y);

 private:
  void Plot(int x, int y);

  QImage* image_;
  std::function<void()> changed_;
  QRgb pen_color_ = qRgb(0, 0, 0);
  QRgb brush_color_ = qRgb(255, 255, 255);
  QPoint pen_pos_{0, 0};
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_CANVAS_H_
