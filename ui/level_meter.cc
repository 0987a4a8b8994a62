/*
 * Puts the core's level readings into the German words the window shows. Feed and AdviseLevel get
 * their readings in different ways, but both end in WordLevel, so equal readings give equal
 * advice.
 */
#include "ui/level_meter.h"

#include <cmath>

namespace taperix::ui {

LiveLevel WordLevel(const scan::LevelReading& reading) {
  LiveLevel level;
  level.peak = reading.peak;
  level.clipping = reading.clipping;
  level.trouble = reading.trouble();
  switch (reading.advice) {
    case scan::LevelAdvice::kNoSignal:
      level.advice = QStringLiteral("Kein Signal – Kabel, Eingang und Wiedergabe prüfen");
      break;
    case scan::LevelAdvice::kClipping:
      level.advice = QStringLiteral("Übersteuert – Lautstärke am Rekorder senken");
      break;
    case scan::LevelAdvice::kTooQuiet:
      level.advice = QStringLiteral("Zu leise – Lautstärke am Rekorder erhöhen");
      break;
    case scan::LevelAdvice::kLeadIn:
      // The frequency is rounded to whole hertz and the speed gets three decimals with a comma:
      // 2403.6 and 1.03 read "2404 Hz, Tempo 1,030". QString::number writes a point in any locale,
      // so the replacement finds it.
      level.advice = QStringLiteral("Vorspann gefunden: %1 Hz, Tempo %2")
                         .arg(std::lround(reading.lead_in_hz))
                         .arg(QString::number(reading.speed, 'f', 3)
                                  .replace(QLatin1Char('.'), QLatin1Char(',')));
      break;
    case scan::LevelAdvice::kGood:
      level.advice = QStringLiteral("Pegel gut");
      break;
  }
  return level;
}

LiveLevel AdviseLevel(double peak, bool clipping, std::optional<double> lead_in_hz) {
  return WordLevel(scan::JudgeLevel(peak, clipping, lead_in_hz));
}

std::optional<LiveLevel> LevelMeter::Feed(std::span<const float> samples) {
  const std::optional<scan::LevelReading> reading = meter_.Feed(samples);
  if (!reading) return std::nullopt;
  return WordLevel(*reading);
}

}  // namespace taperix::ui
