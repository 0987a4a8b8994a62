/*
 * Picks the fixed-pitch font for the listing and sets the colour behind a widget's text, leaving
 * the other roles of its palette as they were.
 */
#include "ui/views/view_style.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace taperix::ui {

QFont ListingFont() {
  const QString courier = QStringLiteral("Courier New");
  const QStringList families = QFontDatabase::families();
  QFont font = families.contains(courier) ? QFont(courier)
                                          : QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  // QFontInfo tells what Qt really matched, not what was asked for, so a proportional substitute
  // is noticed here. With no fixed-pitch family installed, the font stays as chosen.
  if (!QFontInfo(font).fixedPitch()) {
    for (const QString& family : families) {
      if (QFontDatabase::isFixedPitch(family)) {
        font.setFamily(family);
        break;
      }
    }
  }
  font.setPointSize(kWindowPointSize);
  return font;
}

QColor MoneyGreen() { return QColor(192, 220, 192); }

void SetBaseColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

}  // namespace taperix::ui
