/*
 * Writes pixels directly into a QImage that the canvas does not own. Lines go through Plot, which
 * drops pixels outside the picture, while the fills clip their ranges before they loop. Rectangle
 * draws its frame with LineTo, so the pen position is state that the drawing calls share.
 */
#include "ui/widgets/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace taperix::ui {

Canvas::Canvas(QImage* image, std::function<void()> changed)
    : image_(image), changed_(std::move(changed)) {}

void Canvas::Plot(int x, int y) {
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
  image_->setPixel(x, y, pen_color_);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // With equal x or y coordinates there is nothing to draw, yet changed_ still runs.
  if (x2 > x1 && y2 > y1) {
    const int left = std::max(x1, 0);
    const int right = std::min(x2, image_->width());
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, image_->height());
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) image_->setPixel(x, y, brush_color_);
    }
    // The frame below moves the pen, so its position is saved here and put back afterwards.
    const QPoint pen = pen_pos_;
    MoveTo(x1, y1);
    // The far edges are exclusive: Rectangle(0, 0, 10, 5) has its frame in columns 0 and 9 and
    // rows 0 and 4.
    LineTo(x2 - 1, y1);
    LineTo(x2 - 1, y2 - 1);
    LineTo(x1, y2 - 1);
    LineTo(x1, y1);
    pen_pos_ = pen;
  }
  if (changed_) changed_();
}

void Canvas::LineTo(int x, int y) {
  int x0 = pen_pos_.x();
  int y0 = pen_pos_.y();
  pen_pos_ = {x, y};
  const int w = image_->width();
  const int h = image_->height();
  // A line wholly on one side of the picture leaves no pixel in it.
  const bool outside =
      (x0 < 0 && x < 0) || (x0 >= w && x >= w) || (y0 < 0 && y < 0) || (y0 >= h && y >= h);
  if (!outside) {
    // Bresenham: one pixel per step along the longer axis.
    const int dx = std::abs(x - x0);
    const int dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1;
    const int sy = y0 < y ? 1 : -1;
    // Both tests below use the same doubled error, so one step can move diagonally. From (0, 0) to
    // (4, 2) the error starts at 4 - 2 = 2 and the pixels are (0, 0), (1, 1), (2, 1), (3, 2), (4,
    // 2).
    int error = dx + dy;
    while (true) {
      Plot(x0, y0);
      if (x0 == x && y0 == y) break;
      const int twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  }
  if (changed_) changed_();
}

void Canvas::Blend(int x1, int y1, int x2, int y2, QRgb color, int alpha) {
  if (image_ == nullptr || image_->isNull()) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, image_->width());
  y2 = std::min(y2, image_->height());
  // Alpha 0 keeps the lower value and 255 replaces it; 100 below 200 at alpha 128 gives 38300 /
  // 255 = 150.
  auto mix = [alpha](int below, int above) {
    return (above * alpha + below * (255 - alpha)) / 255;
  };
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      const QRgb below = image_->pixel(x, y);
      image_->setPixel(x, y,
                       qRgb(mix(qRed(below), qRed(color)), mix(qGreen(below), qGreen(color)),
                            mix(qBlue(below), qBlue(color))));
    }
  }
  if (changed_) changed_();
}

}  // namespace taperix::ui
