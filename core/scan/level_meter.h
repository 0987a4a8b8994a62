// The level meter's judgement of a take as it is recorded: how loud the input is, and what the
// user should change. Plain C++, shared by the window and the page, which word the advice.
//
// Feed it the captured samples (one channel) as they come; every tenth of a second of input it
// gives a reading of that stretch: its peak, whether it clipped, and the advice. The advice, in
// order of weight: no signal, clipping, too quiet, a lead-in found (its tone and the tape's
// speed, the tone over the nominal high tone, as the scan reports it), else the level is good.
#ifndef TAPERIX_SCAN_LEVEL_METER_H_
#define TAPERIX_SCAN_LEVEL_METER_H_

#include <cstdint>
#include <optional>
#include <span>

#include "robust_decoder/lead_in_detector.h"

namespace taperix::scan {

// Below this peak there is no signal worth the name (-40 dB of full scale).
inline constexpr double kNoSignalPeak = 0.01;
// Below this the scan still reads a clean tape, but hiss and hum weigh more (-20 dB).
inline constexpr double kQuietPeak = 0.1;
// A sample this close to full scale was cut off by the input.
inline constexpr double kClipLevel = 0.98;
// A stretch with at least this many samples at full scale clipped.
inline constexpr std::int64_t kClippedSamples = 3;
// Each reading covers this much input.
inline constexpr double kLevelReadingSeconds = 0.1;

enum class LevelAdvice { kNoSignal, kClipping, kTooQuiet, kLeadIn, kGood };

struct LevelReading {
  double peak = 0;  // of the stretch, 0..1 of full scale
  bool clipping = false;
  LevelAdvice advice = LevelAdvice::kNoSignal;
  double lead_in_hz = 0;  // the lead-in's tone, for kLeadIn
  double speed = 0;       // the tape's speed the tone tells, for kLeadIn
  // The advice asks the user to change something.
  bool trouble() const {
    return advice == LevelAdvice::kNoSignal || advice == LevelAdvice::kClipping ||
           advice == LevelAdvice::kTooQuiet;
  }
};

// The reading for a stretch with this peak, clipping or not, and the lead-in tone heard last (Hz;
// none while no lead-in is heard).
LevelReading JudgeLevel(double peak, bool clipping, std::optional<double> lead_in_hz);

class LevelMeter {
 public:
  explicit LevelMeter(double sample_rate);

  // A reading for each tenth of a second of input completed by samples (the last one when several
  // were), or none.
  std::optional<LevelReading> Feed(std::span<const float> samples);

 private:
  double sample_rate_;
  std::int64_t stretch_;  // samples per reading
  std::int64_t in_stretch_ = 0;
  double peak_ = 0;
  std::int64_t clipped_ = 0;

  robust_decoder::LeadInDetector detector_;
  std::int64_t consumed_ = 0;          // samples fed to the detector so far
  std::optional<double> lead_in_hz_;   // the lead-in heard last
  std::int64_t lead_in_heard_at_ = 0;  // where it was confirmed
};

}  // namespace taperix::scan

#endif  // TAPERIX_SCAN_LEVEL_METER_H_
