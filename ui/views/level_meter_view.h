// The level meter: while a take is recorded, a bar of the input's peak (on a scale of decibels,
// -60 to 0 dB of full scale) and the advice of the last tenth of a second beside it: no signal,
// clipping, too quiet, a lead-in found with the tape's speed, or that the level is good. Red
// where the advice asks for a change. Hidden while no take is recorded.
#ifndef TAPERIX_UI_VIEWS_LEVEL_METER_VIEW_H_
#define TAPERIX_UI_VIEWS_LEVEL_METER_VIEW_H_

#include <QWidget>

#include "ui/document.h"

namespace taperix::ui {

// The bar's filled share for a peak (0..1 of full scale): 0 at -60 dB and below, 1 at 0 dB.
double LevelBarShare(double peak);

class LevelMeterView final : public QWidget {
  Q_OBJECT

 public:
  LevelMeterView(const Document& document, QWidget* parent);

  // The advice shown (also the tool-tip).
  QString advice() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowLevel();

  const Document& document_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEWS_LEVEL_METER_VIEW_H_
