// The waveform view's surface: it keeps a picture of what was last drawn and shows it
// until the next drawing. Before anything has been drawn there is no picture and the widget
// paints nothing, so the panel behind it shows. Resizing or uncovering the view only shows the
// kept picture again; a drawing that starts after the view has changed its size gets a fresh
// blank picture of the new size.
#ifndef TAPERIX_UI_WIDGETS_WAVE_IMAGE_H_
#define TAPERIX_UI_WIDGETS_WAVE_IMAGE_H_

#include <QImage>
#include <QWidget>

#include "ui/widgets/canvas.h"

namespace taperix::ui {

class WaveImage final : public QWidget {
  Q_OBJECT

 public:
  explicit WaveImage(QWidget* parent = nullptr);

  // The drawing surface. The first use creates the picture, blank (white), at the view's size.
  Canvas& canvas();

  bool HasPicture() const { return !picture_.isNull(); }
  // The kept picture; a null image before anything was drawn.
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  Canvas canvas_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_WAVE_IMAGE_H_
