/*
 * Passes input through the decimator, the high-pass and the store, in that order, and measures
 * tones on what the store holds. Append and Flush share one scratch buffer, cleared first so that
 * no samples are stored twice.
 */
#include "robust_decoder/working_signal.h"

#include <algorithm>
#include <cmath>

namespace taperix::robust_decoder {
namespace {

// Below the lowest tone at the lowest speed by more than an octave, far above mains hum.
constexpr double kHighPassHz = 400.0;

}  // namespace

// Members are initialised in the order the class declares them: decimator_ must stay before rate_,
// and rate_ before high_pass_.
WorkingSignal::WorkingSignal(double input_rate)
    : decimator_(input_rate), rate_(decimator_.output_rate()), high_pass_(rate_, kHighPassHz) {}

void WorkingSignal::Append(std::span<const float> input) {
  scratch_.clear();
  decimator_.Process(input, scratch_);
  high_pass_.Process(scratch_);
  store_.Append(scratch_);
}

void WorkingSignal::Flush() {
  scratch_.clear();
  decimator_.Flush(scratch_);
  high_pass_.Process(scratch_);
  store_.Append(scratch_);
  complete_ = true;
}

const ToneCorrelator& WorkingSignal::Load(double from, double to, double bit_length) {
  const auto first = static_cast<std::int64_t>(std::floor(from));
  const auto last = static_cast<std::int64_t>(std::ceil(to));
  TonePair tones;
  // bit_length must be above 0. At a rate of 16000 and 40 samples a bit, the tones are 3200 and
  // 1600 Hz.
  tones.high_hz = 8 * rate_ / bit_length;
  tones.low_hz = tones.high_hz / 2;
  tones.high_gain = high_pass_.GainAt(tones.high_hz) * decimator_.GainAt(tones.high_hz);
  tones.low_gain = high_pass_.GainAt(tones.low_hz) * decimator_.GainAt(tones.low_hz);
  // When first is older than the store, the origin moves up with the clipped view; otherwise
  // positions would be off by the samples dropped.
  tones_.Load(store_.View(first, last), std::max(first, store_.first()), rate_, tones);
  return tones_;
}

std::int64_t WorkingSignal::ToInput(double working) const {
  return std::llround(working * decimator_.factor());
}

double WorkingSignal::ToWorking(std::int64_t input) const {
  return static_cast<double>(input) / decimator_.factor();
}

}  // namespace taperix::robust_decoder
