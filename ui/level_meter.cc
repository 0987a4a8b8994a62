#include "ui/level_meter.h"

#include <algorithm>
#include <cmath>

#include "format/tones.h"
#include "robust_decoder/tape_scanner.h"

namespace taperix::ui {

namespace {

// The lead-in the meter names stays named this long after it was confirmed (a lead-in lasts a
// few seconds; the program's frames follow it).
constexpr double kLeadInShownSeconds = 3.0;
// A stretch with at least this many samples at full scale clipped.
constexpr std::int64_t kClippedSamples = 3;

robust_decoder::LeadInDetector MakeDetector(double sample_rate) {
  const robust_decoder::ScanOptions options;
  return robust_decoder::LeadInDetector(sample_rate, options.min_lead_in_seconds,
                                        robust_decoder::LowestLeadInHz(options),
                                        robust_decoder::HighestLeadInHz(options));
}

}  // namespace

LiveLevel AdviseLevel(double peak, bool clipping, std::optional<double> lead_in_hz) {
  LiveLevel level;
  level.peak = peak;
  level.clipping = clipping;
  level.trouble = true;
  if (peak < kNoSignalPeak) {
    level.advice = QStringLiteral("Kein Signal – Kabel, Eingang und Wiedergabe prüfen");
  } else if (clipping) {
    level.advice = QStringLiteral("Übersteuert – Lautstärke am Rekorder senken");
  } else if (peak < kQuietPeak) {
    level.advice = QStringLiteral("Zu leise – Lautstärke am Rekorder erhöhen");
  } else if (lead_in_hz) {
    level.trouble = false;
    level.advice = QStringLiteral("Vorspann gefunden: %1 Hz, Tempo %2")
                       .arg(std::lround(*lead_in_hz))
                       .arg(QString::number(*lead_in_hz / format::kNominalHighHz, 'f', 3)
                                .replace(QLatin1Char('.'), QLatin1Char(',')));
  } else {
    level.trouble = false;
    level.advice = QStringLiteral("Pegel gut");
  }
  return level;
}

LevelMeter::LevelMeter(double sample_rate)
    : sample_rate_(sample_rate),
      stretch_(std::max<std::int64_t>(1, std::llround(sample_rate / 10))),
      detector_(MakeDetector(sample_rate)) {}

std::optional<LiveLevel> LevelMeter::Feed(std::span<const float> samples) {
  // The lead-in: the detector stops at each one it confirms and is started afresh after it.
  std::span<const float> rest = samples;
  while (!rest.empty()) {
    const std::int64_t before = detector_.position();
    const std::optional<robust_decoder::LeadInFound> found = detector_.Consume(rest);
    const auto used = static_cast<std::size_t>(detector_.position() - before);
    rest = rest.subspan(std::min(used, rest.size()));
    if (!found) break;
    lead_in_hz_ = found->frequency;
    lead_in_heard_at_ = detector_.position();
    detector_.Restart(detector_.position());
  }
  consumed_ += static_cast<std::int64_t>(samples.size());
  if (lead_in_hz_ && consumed_ - lead_in_heard_at_ > kLeadInShownSeconds * sample_rate_) {
    lead_in_hz_.reset();
  }

  std::optional<LiveLevel> reading;
  for (const float sample : samples) {
    const double magnitude = std::fabs(sample);
    peak_ = std::max(peak_, magnitude);
    if (magnitude >= kClipLevel) ++clipped_;
    if (++in_stretch_ < stretch_) continue;
    reading = AdviseLevel(peak_, clipped_ >= kClippedSamples, lead_in_hz_);
    in_stretch_ = 0;
    peak_ = 0;
    clipped_ = 0;
  }
  return reading;
}

}  // namespace taperix::ui
