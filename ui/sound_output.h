// Plays samples held in memory through the system's default sound output (Qt Multimedia's
// QAudioSink), with how far it got and Stop: the recording "In den Rechner laden" plays.
#ifndef TAPERIX_UI_SOUND_OUTPUT_H_
#define TAPERIX_UI_SOUND_OUTPUT_H_

#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <span>

namespace taperix::ui {

class SoundOutput final : public QObject {
  Q_OBJECT

 public:
  explicit SoundOutput(QObject* parent = nullptr);
  ~SoundOutput() override;

  // Starts playing unsigned 8-bit mono samples at sample_rate from their start; a playback in
  // progress ends first. Throws NoAudioOutputError when the system has no sound output, and
  // MediaPlayerError when the output refuses to start.
  void Play(std::span<const std::uint8_t> samples, int sample_rate);
  // Ends a playback (finished(true)); harmless when none runs.
  void Stop();
  bool Playing() const { return sink_ != nullptr; }

 signals:
  // The share played so far, 0..1, a few times a second.
  void progress(double fraction);
  // The playback is over: played to its end (stopped false), or stopped or failed.
  void finished(bool stopped);

 private:
  void OnStateChanged();
  void End(bool stopped);

  QByteArray pcm_;
  QBuffer buffer_;
  std::unique_ptr<QAudioSink> sink_;
  QTimer ticker_;
  qint64 total_microseconds_ = 0;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_SOUND_OUTPUT_H_
