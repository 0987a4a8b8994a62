/*
 * Drawing goes through canvas(), which starts a white picture when the size has changed; painting
 * only copies the kept picture.
 */
#include "ui/widgets/wave_image.h"

#include <QPaintEvent>
#include <QPainter>

namespace taperix::ui {

WaveImage::WaveImage(QWidget* parent) : QWidget(parent), canvas_(&picture_, [this] { update(); }) {}

Canvas& WaveImage::canvas() {
  if (picture_.isNull() || picture_.size() != size()) {
    if (width() > 0 && height() > 0) {
      // Assigned in place, so the canvas's pointer to picture_ stays valid.
      picture_ = QImage(size(), QImage::Format_RGB32);
      picture_.fill(qRgb(255, 255, 255));
    }
  }
  return canvas_;
}

void WaveImage::paintEvent(QPaintEvent* /*event*/) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

}  // namespace taperix::ui
