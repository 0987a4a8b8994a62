#include "ui/widgets/status_bar.h"

#include <QPainter>
#include <QSizeGrip>
#include <algorithm>

namespace taperix::ui {

namespace {
constexpr int kTopGap = 2;      // the panels sit a little below the bar's top edge
constexpr int kPanelGap = 2;    // between two panels
constexpr int kTextIndent = 3;  // from a panel's left edge to its text
constexpr double kSmallestPointSize = 6.0;
}  // namespace

QFont FittingFont(const QFont& font, const QString& text, int width) {
  QFont fitted = font;
  while (QFontMetrics(fitted).horizontalAdvance(text) > width &&
         fitted.pointSizeF() - 0.5 >= kSmallestPointSize) {
    fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
  }
  return fitted;
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), size_grip_(new QSizeGrip(this)) {}

void StatusBar::SetPanelText(int panel, const QString& text) {
  if (panel < 0 || panel >= kPanelCount || texts_[static_cast<std::size_t>(panel)] == text) return;
  texts_[static_cast<std::size_t>(panel)] = text;
  update(PanelRect(panel));
}

QString StatusBar::PanelText(int panel) const {
  if (panel < 0 || panel >= kPanelCount) return {};
  return texts_[static_cast<std::size_t>(panel)];
}

QRect StatusBar::PanelRect(int panel) const {
  const int left = panel * kPanelWidth;
  // Like the status bars of the desktop this layout comes from, the last panel runs on to the
  // right edge of the bar (under the size grip) when the bar is wider than its panels.
  const int width =
      panel == kPanelCount - 1 ? std::max(kPanelWidth, this->width() - left) : kPanelWidth;
  return QRect(left, kTopGap, width - kPanelGap, height() - kTopGap);
}

void StatusBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  for (int panel = 0; panel < kPanelCount; ++panel) {
    const QRect rect = PanelRect(panel);
    if (rect.left() >= width()) break;
    // A thin sunken frame around each panel, as status bars have on every desktop.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    const QRect text_rect = rect.adjusted(kTextIndent, 1, -1, -1);
    const QString& text = texts_[static_cast<std::size_t>(panel)];
    painter.setFont(FittingFont(font(), text, text_rect.width()));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, text_rect.width()));
  }
}

void StatusBar::resizeEvent(QResizeEvent* /*event*/) {
  const QSize grip = size_grip_->sizeHint().boundedTo(QSize(height(), height()));
  size_grip_->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(),
                          grip.height());
}

}  // namespace taperix::ui
