// The tape station's parts on their own: the level meter's advice for each kind of input and the
// lead-in's speed it names, the meter bar's scale, and the take file, whole at every moment.
#include <QTest>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/audio_file.h"
#include "tests/support/temp_dir.h"
#include "ui/level_meter.h"
#include "ui/take_file.h"
#include "ui/views/level_meter_view.h"

using taperix::ui::AdviseLevel;
using taperix::ui::LevelMeter;
using taperix::ui::LiveLevel;

namespace {

constexpr double kRate = 44100;

std::vector<float> Tone(double hz, double amplitude, double seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t k = 0; k < samples.size(); ++k) {
    samples[k] = static_cast<float>(
        amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(k) / kRate));
  }
  return samples;
}

// The readings of samples fed in pieces of a hundredth of a second, as a sound card hands them.
std::vector<LiveLevel> Readings(LevelMeter& meter, const std::vector<float>& samples) {
  std::vector<LiveLevel> readings;
  const std::size_t piece = 441;
  for (std::size_t at = 0; at < samples.size(); at += piece) {
    const std::size_t size = std::min(piece, samples.size() - at);
    if (auto reading = meter.Feed(std::span<const float>(samples).subspan(at, size))) {
      readings.push_back(*reading);
    }
  }
  return readings;
}

}  // namespace

class TapeStationPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void adviceForEachKindOfInput_data() {
    QTest::addColumn<double>("peak");
    QTest::addColumn<bool>("clipping");
    QTest::addColumn<double>("lead_in_hz");  // 0: none
    QTest::addColumn<QString>("advice");
    QTest::addColumn<bool>("trouble");
    QTest::newRow("silence") << 0.001 << false << 0.0
                             << "Kein Signal – Kabel, Eingang und Wiedergabe prüfen" << true;
    // Silence outweighs a lead-in the meter still remembers.
    QTest::newRow("silence after a lead-in")
        << 0.0 << false << 2340.0 << "Kein Signal – Kabel, Eingang und Wiedergabe prüfen" << true;
    QTest::newRow("clipping") << 1.0 << true << 2340.0
                              << "Übersteuert – Lautstärke am Rekorder senken" << true;
    QTest::newRow("quiet") << 0.05 << false << 2340.0 << "Zu leise – Lautstärke am Rekorder erhöhen"
                           << true;
    QTest::newRow("lead-in") << 0.5 << false << 2340.6 << "Vorspann gefunden: 2341 Hz, Tempo 0,975"
                             << false;
    QTest::newRow("good") << 0.5 << false << 0.0 << "Pegel gut" << false;
  }
  void adviceForEachKindOfInput() {
    QFETCH(double, peak);
    QFETCH(bool, clipping);
    QFETCH(double, lead_in_hz);
    QFETCH(QString, advice);
    QFETCH(bool, trouble);
    const LiveLevel level = AdviseLevel(
        peak, clipping, lead_in_hz > 0 ? std::optional<double>(lead_in_hz) : std::nullopt);
    QCOMPARE(level.advice, advice);
    QCOMPARE(level.trouble, trouble);
    QCOMPARE(level.peak, peak);
  }

  void meterHearsTheLeadInAndItsSpeedAndClipping() {
    LevelMeter meter(kRate);
    std::vector<float> input(static_cast<std::size_t>(kRate / 2), 0.0f);  // silence first
    const std::vector<float> lead_in = Tone(32768.0 / 14.0, 0.5, 1.5);    // the machines' tone
    input.insert(input.end(), lead_in.begin(), lead_in.end());
    const std::vector<float> loud = Tone(1000, 1.3, 0.3);  // beyond full scale
    input.insert(input.end(), loud.begin(), loud.end());
    const std::vector<LiveLevel> readings = Readings(meter, input);
    // Ten readings a second.
    QCOMPARE(readings.size(), static_cast<std::size_t>(23));
    QCOMPARE(readings.front().advice,
             QStringLiteral("Kein Signal – Kabel, Eingang und Wiedergabe prüfen"));
    // The tone is heard as a tone first, then as a lead-in once it has lasted long enough.
    QCOMPARE(readings[5].advice, QStringLiteral("Pegel gut"));
    // The machines' 2340.6 Hz, within a tenth of a percent.
    QVERIFY(std::any_of(readings.begin(), readings.end(), [](const LiveLevel& level) {
      return level.advice.startsWith(QStringLiteral("Vorspann gefunden: 2341 Hz, Tempo 0,97"));
    }));
    QCOMPARE(readings.back().advice, QStringLiteral("Übersteuert – Lautstärke am Rekorder senken"));
    QVERIFY(readings.back().clipping);
  }

  void meterBarIsInDecibels() {
    QCOMPARE(taperix::ui::LevelBarShare(1.0), 1.0);
    QCOMPARE(taperix::ui::LevelBarShare(0.0), 0.0);
    QCOMPARE(taperix::ui::LevelBarShare(0.0001), 0.0);  // -80 dB: below the scale
    QVERIFY(std::abs(taperix::ui::LevelBarShare(0.1) - 2.0 / 3.0) < 1e-9);  // -20 dB
  }

  void takeFileIsAWholeRecordingAtEveryMoment() {
    taperix::testing::TempDir folder;
    const auto file = folder / "take.wav";
    taperix::ui::TakeFile take(file, 44100);
    const std::vector<float> first{0.0f, 0.5f, -0.5f, 1.5f};
    take.Append(first);
    {
      // Read while the take goes on: what came so far.
      taperix::audio::AudioFile so_far(file);
      QCOMPARE(so_far.format().frames, 4u);
      QCOMPARE(so_far.format().sample_rate, 44100u);
      std::vector<float> read(4);
      QCOMPARE(so_far.ReadFrames(read), 4u);
      QVERIFY(std::abs(read[1] - 0.5f) < 1e-4f);
      QVERIFY(std::abs(read[3] - 1.0f) < 1e-4f);  // clipped, not wrapped
    }
    take.Append(std::vector<float>(1000, -0.25f));
    take.Close();
    QCOMPARE(take.frames(), 1004u);
    taperix::audio::AudioFile whole(file);
    QCOMPARE(whole.format().frames, 1004u);
    QCOMPARE(whole.format().sample_format, std::string("PCM_16"));
  }
};

QTEST_MAIN(TapeStationPartsTest)
#include "tape_station_parts_test.moc"
