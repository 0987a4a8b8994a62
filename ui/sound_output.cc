/*
 * Play widens the samples into pcm_, which buffer_ hands to the sink as it asks for data, while a
 * timer reports progress. A non-null sink_ means a playback is under way. The sink's state changes
 * reach OnStateChanged, and both that and Stop finish through End, which drops the sink and emits
 * finished.
 */
#include "ui/sound_output.h"

#include <QMediaDevices>
#include <algorithm>

#include "ui/widgets/audio_device.h"

namespace taperix::ui {

SoundOutput::SoundOutput(QObject* parent) : QObject(parent) {
  ticker_.setInterval(100);
  connect(&ticker_, &QTimer::timeout, this, [this] {
    if (sink_ && total_microseconds_ > 0) {
      emit progress(std::min(1.0, static_cast<double>(sink_->processedUSecs()) /
                                      static_cast<double>(total_microseconds_)));
    }
  });
}

SoundOutput::~SoundOutput() {
  if (sink_) {
    sink_->disconnect(this);
    sink_->stop();
  }
}

void SoundOutput::Play(std::span<const std::uint8_t> samples, int sample_rate) {
  Stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    throw NoAudioOutputError(QStringLiteral("Kein Audiogerät für die Wiedergabe gefunden"));
  }
  QAudioFormat format;
  format.setSampleRate(sample_rate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  // 16 bits rather than the samples' 8: every output takes them.
  pcm_.resize(static_cast<qsizetype>(samples.size() * 2));
  for (std::size_t k = 0; k < samples.size(); ++k) {
    // Moves the midpoint 128 to zero and scales up: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    const auto value = static_cast<std::int16_t>((static_cast<int>(samples[k]) - 128) * 256);
    const auto bits = static_cast<std::uint16_t>(value);
    pcm_[static_cast<qsizetype>(2 * k)] = static_cast<char>(bits & 0xFF);
    pcm_[static_cast<qsizetype>(2 * k + 1)] = static_cast<char>(bits >> 8);
  }
  // QBuffer ignores setData while it is open.
  buffer_.close();
  buffer_.setData(pcm_);
  buffer_.open(QIODevice::ReadOnly);
  total_microseconds_ = format.durationForBytes(static_cast<qint32>(pcm_.size()));

  sink_ = std::make_unique<QAudioSink>(device, format);
  // Queued, so that OnStateChanged does not destroy the sink while it is still emitting this
  // signal.
  connect(sink_.get(), &QAudioSink::stateChanged, this, &SoundOutput::OnStateChanged,
          Qt::QueuedConnection);
  sink_->start(&buffer_);
  if (sink_->error() != QAudio::NoError) {
    sink_.reset();
    throw MediaPlayerError(QStringLiteral("Die Wiedergabe lässt sich nicht starten"));
  }
  ticker_.start();
  emit progress(0);
}

void SoundOutput::Stop() {
  if (sink_) End(true);
}

void SoundOutput::OnStateChanged() {
  // A queued call can still arrive after End has taken the sink.
  if (!sink_) return;
  const QAudio::State state = sink_->state();
  // Idle: everything was handed to the output and has been played.
  if (state == QAudio::IdleState) {
    End(false);
  } else if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
    End(true);
  }
}

void SoundOutput::End(bool stopped) {
  ticker_.stop();
  // Emptied before the signals go out, so a slot on finished already sees Playing() false and can
  // call Play again.
  std::unique_ptr<QAudioSink> sink = std::move(sink_);
  sink->disconnect(this);
  sink->stop();
  if (!stopped) emit progress(1.0);
  emit finished(stopped);
}

}  // namespace taperix::ui
