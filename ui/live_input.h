// The sound card's input while a take is recorded, on Qt Multimedia: a QAudioSource on the device
// the user chose, its samples (one channel: several are mixed) written to the take file, pushed
// into the live scan's source and measured by the level meter, all on the user-interface thread as
// they arrive. The scan itself runs on the job runner and only reads the pushed source.
//
// The take ends with Stop, or by itself when the device fails or disappears (unplugged, its sound
// server gone, its stream ended by the server). Not every sound system says so: a device that
// has delivered nothing for kSilentDevice is taken as gone too, since a running input delivers
// every few milliseconds, silence included. Either way what was recorded is written out, the pushed
// source is closed (the scan then finishes the program it was reading, cut off) and ended() says
// how it ended.
#ifndef TAPERIX_UI_LIVE_INPUT_H_
#define TAPERIX_UI_LIVE_INPUT_H_

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "audio/pushed_frame_source.h"
#include "ui/level_meter.h"
#include "ui/take_file.h"
#include "ui/widgets/audio_device.h"

class QIODevice;

namespace taperix::ui {

// The system offers no input to record from (no sound card, no sound server). Nothing else of the
// window needs one, so the window reports this apart from other errors.
class NoAudioInputError : public MediaPlayerError {
 public:
  using MediaPlayerError::MediaPlayerError;
};

class LiveInput final : public QObject {
  Q_OBJECT

 public:
  // The rate a take is recorded at where the device allows it.
  static constexpr int kPreferredRate = 44100;
  // A device that delivers nothing for this long is gone.
  static constexpr std::chrono::milliseconds kSilentDevice{1500};
  // ... and one that has delivered nothing this long after it was started.
  static constexpr std::chrono::milliseconds kFirstSamples{5000};

  // The devices to record from, the system's default first; empty without any.
  static QList<QAudioDevice> Devices();
  // Why nothing can be recorded ("Kein Aufnahmegerät gefunden"), or empty when something can.
  static QString MissingInputReason();

  // Starts recording from device into take_file. Throws NoAudioInputError for a null device (none
  // there) and MediaPlayerError when the device refuses to start.
  LiveInput(const QAudioDevice& device, const std::filesystem::path& take_file,
            QObject* parent = nullptr);
  ~LiveInput() override;

  // What the live scan reads; closed once the take has ended.
  std::shared_ptr<audio::PushedFrameSource> source() const { return source_; }
  std::uint32_t sample_rate() const { return static_cast<std::uint32_t>(format_.sampleRate()); }
  const QString& device_name() const { return device_name_; }
  bool active() const { return active_; }

  // Ends the take: reads what the device still holds, closes the take file and the source, then
  // emits ended(false). Harmless once the take has ended.
  void Stop();

 signals:
  // The level of the last tenth of a second, about ten times a second.
  void level(const taperix::ui::LiveLevel& level);
  // Samples arrived; frames is how many the take holds now (for a measurement of how soon a
  // program appears after its end has arrived).
  void captured(qint64 frames);
  // The take has ended: by Stop (device_lost false) or because the device failed or went away.
  void ended(bool device_lost);

 private:
  void ReadAvailable();
  void OnStateChanged(QAudio::State state);
  void OnDevicesChanged();
  void End(bool device_lost);
  // Converts raw captured bytes into mono floats.
  void ToMono(const QByteArray& raw, std::vector<float>& mono) const;

  QAudioDevice device_;
  QString device_name_;
  QAudioFormat format_;
  std::unique_ptr<QAudioSource> input_;
  QIODevice* stream_ = nullptr;  // the source's, valid while it runs
  TakeFile take_;
  std::shared_ptr<audio::PushedFrameSource> source_;
  LevelMeter meter_;
  std::vector<float> mono_;
  QByteArray leftover_;  // the start of a frame the last read left unfinished
  QElapsedTimer since_data_;
  bool data_arrived_ = false;
  QTimer watchdog_;
  bool active_ = true;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_LIVE_INPUT_H_
