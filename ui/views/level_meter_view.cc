/*
 * Paints the live input level held by the document. Its liveChanged signal runs ShowLevel, which
 * sets visibility and tool-tip and requests a repaint; paintEvent then reads the level afresh, so
 * the view keeps no copy. The document is held by reference and must outlive the view.
 */
#include "ui/views/level_meter_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace taperix::ui {

namespace {

constexpr int kBarWidth = 36;
constexpr double kFloorDecibels = -60.0;
const QColor kGood(0, 150, 0);
const QColor kTrouble(190, 0, 0);

}  // namespace

double LevelBarShare(double peak) {
  // The logarithm has no finite value at 0, so silence is answered first.
  if (peak <= 0) return 0;
  const double decibels = 20.0 * std::log10(peak);
  // A peak of 0.1 is -20 dB, a share of 1 - 20 / 60 = 2/3; peaks above 1 stay at 1.
  return std::clamp(1.0 - decibels / kFloorDecibels, 0.0, 1.0);
}

LevelMeterView::LevelMeterView(const Document& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  setObjectName(QStringLiteral("level_meter"));
  hide();
  connect(&document_, &Document::liveChanged, this, &LevelMeterView::ShowLevel);
}

QString LevelMeterView::advice() const { return document_.live_level().advice; }

void LevelMeterView::ShowLevel() {
  setVisible(document_.recording_live());
  setToolTip(advice());
  update();
}

void LevelMeterView::paintEvent(QPaintEvent*) {
  const LiveLevel& level = document_.live_level();
  const QColor colour = level.trouble ? kTrouble : kGood;
  QPainter painter(this);
  const QRect bar(0, 3, kBarWidth, height() - 6);
  painter.setPen(Qt::black);
  painter.drawRect(bar.adjusted(0, 0, -1, -1));
  // The frame takes a pixel on each side, leaving 34 to fill: a share of 2/3 fills 23.
  const int filled = static_cast<int>(std::lround(LevelBarShare(level.peak) * (kBarWidth - 2)));
  painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, filled, bar.height() - 2), colour);
  painter.setPen(colour);
  const QRect text_room(kBarWidth + 4, 0, width() - kBarWidth - 4, height());
  // Two lines fit the tool bar's height; the tool-tip holds the whole advice should it not.
  painter.drawText(text_room, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, level.advice);
}

}  // namespace taperix::ui
