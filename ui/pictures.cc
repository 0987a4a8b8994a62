/*
 * Renders SVG drawings from the program's resources into pixmaps of a given size and wraps them as
 * icons; the record dot alone is painted by hand.
 */
#include "ui/pictures.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace taperix::ui {

QPixmap RenderPicture(const QString& resource, QSize size) {
  QSvgRenderer renderer(resource);
  if (!renderer.isValid()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and the drawing is painted over whatever is there.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return QPixmap::fromImage(image);
}

QIcon ApplicationIcon() {
  QIcon icon;
  icon.addPixmap(RenderPicture(QStringLiteral(":/icons/taperix-16.svg"), QSize(16, 16)));
  icon.addPixmap(RenderPicture(QStringLiteral(":/icons/taperix.svg"), QSize(32, 32)));
  return icon;
}

QIcon OpenPicture() {
  return QIcon(RenderPicture(QStringLiteral(":/icons/open.svg"), kOpenPictureSize));
}

QIcon AnalysePicture() {
  return QIcon(RenderPicture(QStringLiteral(":/icons/analyse.svg"), kAnalysePictureSize));
}

QIcon AddTakePicture() {
  return QIcon(RenderPicture(QStringLiteral(":/icons/add_take.svg"), kAddTakePictureSize));
}

QIcon RecordPicture() {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(120, 0, 0));
  painter.setBrush(QColor(220, 0, 0));
  // The outline runs from 2.5 to 13.5, so its one-pixel pen covers 2 to 14 and leaves two pixels
  // free on each side.
  painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  return QIcon(picture);
}

}  // namespace taperix::ui
