// The level meter of the window: the core's judgement (scan/level_meter.h), worded for the
// window. No Qt widgets; the view shows what it says.
//
// Feed it the captured samples (one channel) as they come; every tenth of a second of input it
// gives a reading of that stretch: its peak, whether it clipped, and the advice in one line.
#ifndef TAPERIX_UI_LEVEL_METER_H_
#define TAPERIX_UI_LEVEL_METER_H_

#include <optional>
#include <span>

#include "scan/level_meter.h"
#include "ui/document.h"

namespace taperix::ui {

// The core's reading in the window's words.
LiveLevel WordLevel(const scan::LevelReading& reading);

// The advice for a stretch with this peak, clipping or not, and the lead-in tone heard last (Hz;
// none while no lead-in is heard).
LiveLevel AdviseLevel(double peak, bool clipping, std::optional<double> lead_in_hz);

class LevelMeter {
 public:
  explicit LevelMeter(double sample_rate) : meter_(sample_rate) {}

  // A reading for each tenth of a second of input completed by samples (the last one when several
  // were), or none.
  std::optional<LiveLevel> Feed(std::span<const float> samples);

 private:
  scan::LevelMeter meter_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_LEVEL_METER_H_
