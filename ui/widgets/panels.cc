#include "ui/widgets/panels.h"

#include <QPainter>

namespace taperix::ui {

Panel::Panel(const QString& name, const QString& caption, QWidget* parent)
    : QFrame(parent), caption_(caption), layout_(new AlignLayout(this)) {
  setObjectName(name);
  // The 1-pixel frame is the bevel; the layout places the children inside it.
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void Panel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

ToolBar::ToolBar(const QString& name, QWidget* parent) : QFrame(parent) { setObjectName(name); }

}  // namespace taperix::ui
