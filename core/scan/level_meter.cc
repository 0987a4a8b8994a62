/*
 * Judges captured input in stretches of fixed length while listening for a lead-in. Feed first
 * runs the whole chunk through the detector and then counts peak and clipping sample by sample, so
 * the stretches that one call completes are judged with the same lead-in state. Unfinished
 * stretches carry over to the next call, so chunks may have any size.
 */
#include "scan/level_meter.h"

#include <algorithm>
#include <cmath>

#include "format/tones.h"
#include "robust_decoder/tape_scanner.h"

namespace taperix::scan {

namespace {

// The lead-in the meter names stays named this long after it was confirmed (a lead-in lasts a
// few seconds; the program's frames follow it).
constexpr double kLeadInShownSeconds = 3.0;

robust_decoder::LeadInDetector MakeDetector(double sample_rate) {
  const robust_decoder::ScanOptions options;
  return robust_decoder::LeadInDetector(sample_rate, options.min_lead_in_seconds,
                                        robust_decoder::LowestLeadInHz(options),
                                        robust_decoder::HighestLeadInHz(options));
}

}  // namespace

// The first condition that holds wins. With a lead-in heard, a peak of 0.05 still reads as too
// quiet and leaves lead_in_hz and speed at 0.
LevelReading JudgeLevel(double peak, bool clipping, std::optional<double> lead_in_hz) {
  LevelReading reading;
  reading.peak = peak;
  reading.clipping = clipping;
  if (peak < kNoSignalPeak) {
    reading.advice = LevelAdvice::kNoSignal;
  } else if (clipping) {
    reading.advice = LevelAdvice::kClipping;
  } else if (peak < kQuietPeak) {
    reading.advice = LevelAdvice::kTooQuiet;
  } else if (lead_in_hz) {
    reading.advice = LevelAdvice::kLeadIn;
    reading.lead_in_hz = *lead_in_hz;
    reading.speed = *lead_in_hz / format::kNominalHighHz;
  } else {
    reading.advice = LevelAdvice::kGood;
  }
  return reading;
}

LevelMeter::LevelMeter(double sample_rate)
    : sample_rate_(sample_rate),
      stretch_(std::max<std::int64_t>(1, std::llround(sample_rate * kLevelReadingSeconds))),
      detector_(MakeDetector(sample_rate)) {}

std::optional<LevelReading> LevelMeter::Feed(std::span<const float> samples) {
  // The lead-in: the detector stops at each one it confirms and is started afresh after it.
  std::span<const float> rest = samples;
  // One chunk may hold several lead-ins, so the loop goes on with what the detector has not used
  // yet.
  while (!rest.empty()) {
    const std::int64_t before = detector_.position();
    const std::optional<robust_decoder::LeadInFound> found = detector_.Consume(rest);
    const auto used = static_cast<std::size_t>(detector_.position() - before);
    rest = rest.subspan(std::min(used, rest.size()));
    if (!found) break;
    lead_in_hz_ = found->frequency;
    lead_in_heard_at_ = detector_.position();
    // Restarting at its own position keeps the detector on the same count as consumed_, from which
    // lead_in_heard_at_ is subtracted below.
    detector_.Restart(detector_.position());
  }
  consumed_ += static_cast<std::int64_t>(samples.size());
  // At 48000 Hz the lead-in is forgotten once more than 144000 samples have followed it.
  if (lead_in_hz_ && consumed_ - lead_in_heard_at_ > kLeadInShownSeconds * sample_rate_) {
    lead_in_hz_.reset();
  }

  std::optional<LevelReading> reading;
  for (const float sample : samples) {
    const double magnitude = std::fabs(sample);
    peak_ = std::max(peak_, magnitude);
    if (magnitude >= kClipLevel) ++clipped_;
    // With stretches of 4410 samples, a first chunk of 10000 completes two, returns the second's
    // reading and leaves 1180 samples counted towards the third.
    if (++in_stretch_ < stretch_) continue;
    reading = JudgeLevel(peak_, clipped_ >= kClippedSamples, lead_in_hz_);
    in_stretch_ = 0;
    peak_ = 0;
    clipped_ = 0;
  }
  return reading;
}

}  // namespace taperix::scan
