/*
 * Records one audio input and hands each batch of samples on as mono floats. Arriving data goes
 * through ReadAvailable, which cuts it into whole frames, mixes them, and feeds the take file, the
 * scan's source and the level meter in turn. Stop, a device error, a changed device list and the
 * watchdog timer all finish in End. The flag active_ guards these paths, so late events after the
 * end do nothing.
 */
#include "ui/live_input.h"

#include <QMediaDevices>
#include <cstring>

namespace taperix::ui {

namespace {

// Runs in the initializer of device_, the first member, so a null device throws before the take
// file's member is constructed.
const QAudioDevice& RequireDevice(const QAudioDevice& device) {
  if (device.isNull()) throw NoAudioInputError(QStringLiteral("Kein Aufnahmegerät gefunden"));
  return device;
}

QAudioFormat FormatFor(const QAudioDevice& device) {
  QAudioFormat wanted;
  wanted.setSampleRate(LiveInput::kPreferredRate);
  wanted.setChannelCount(1);
  wanted.setSampleFormat(QAudioFormat::Int16);
  if (device.isFormatSupported(wanted)) return wanted;
  // May have another rate, channel count or sample type, so the code below takes these from
  // format_ and not from the constants.
  return device.preferredFormat();
}

}  // namespace

QList<QAudioDevice> LiveInput::Devices() {
  QList<QAudioDevice> devices = QMediaDevices::audioInputs();
  const QAudioDevice preferred = QMediaDevices::defaultAudioInput();
  // Index 0 needs no move. The others keep their order: A, B, C with C as default becomes C, A, B.
  for (qsizetype k = 1; k < devices.size(); ++k) {
    if (devices[k] == preferred) devices.move(k, 0);
  }
  return devices;
}

QString LiveInput::MissingInputReason() {
  if (!QMediaDevices::audioInputs().isEmpty()) return QString();
  return QStringLiteral("Kein Aufnahmegerät gefunden");
}

LiveInput::LiveInput(const QAudioDevice& device, const std::filesystem::path& take_file,
                     QObject* parent)
    : QObject(parent),
      device_(RequireDevice(device)),
      device_name_(device.description()),
      format_(FormatFor(device)),
      take_(take_file, static_cast<std::uint32_t>(format_.sampleRate())),
      source_(std::make_shared<audio::PushedFrameSource>(
          static_cast<std::uint32_t>(format_.sampleRate()), 1, take_file.string())),
      meter_(format_.sampleRate()) {
  input_ = std::make_unique<QAudioSource>(device_, format_);
  // Small buffers: a program appears the sooner after its end has been played.
  input_->setBufferSize(format_.bytesForDuration(50000));
  connect(input_.get(), &QAudioSource::stateChanged, this, &LiveInput::OnStateChanged);
  stream_ = input_->start();
  if (stream_ == nullptr || input_->error() != QAudio::NoError) {
    // A constructor that throws gets no destructor call, so the source must be closed here.
    source_->Close();
    throw MediaPlayerError(
        QStringLiteral("Das Aufnahmegerät \"%1\" lässt sich nicht öffnen").arg(device_name_));
  }
  connect(stream_, &QIODevice::readyRead, this, &LiveInput::ReadAvailable);
  since_data_.start();
  watchdog_.setInterval(250);
  // Checked every 250 ms, so a silent device is noticed up to about that much after its limit.
  connect(&watchdog_, &QTimer::timeout, this, [this] {
    if (!active_) return;
    // Samples waiting to be read: the device is there, only this thread was busy.
    if (input_->bytesAvailable() > 0) {
      since_data_.restart();
      return;
    }
    // A stream takes a moment to deliver its first samples.
    const auto limit = data_arrived_ ? kSilentDevice : kFirstSamples;
    if (since_data_.elapsed() > limit.count()) End(true);
  });
  watchdog_.start();
  auto* devices = new QMediaDevices(this);
  connect(devices, &QMediaDevices::audioInputsChanged, this, &LiveInput::OnDevicesChanged);
}

LiveInput::~LiveInput() {
  // Never leaves the scan waiting for samples that will not come.
  if (active_) {
    // Unlike End, this reads no remaining samples and emits nothing.
    input_->stop();
    source_->Close();
  }
}

void LiveInput::ToMono(const QByteArray& raw, std::vector<float>& mono) const {
  const int frame_bytes = format_.bytesPerFrame();
  const int channels = format_.channelCount();
  const int sample_bytes = format_.bytesPerSample();
  const qsizetype frames = raw.size() / frame_bytes;
  mono.resize(static_cast<std::size_t>(frames));
  for (qsizetype f = 0; f < frames; ++f) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) {
      // Channels are interleaved: in 16-bit stereo, frame 3, channel 1 starts at byte 3 * 4 + 1 *
      // 2 = 14.
      const char* at = raw.constData() + f * frame_bytes + c * sample_bytes;
      sum += format_.normalizedSampleValue(at);
    }
    // The mean, not the sum, keeps the mix within the range of a single channel.
    mono[static_cast<std::size_t>(f)] = sum / static_cast<float>(channels);
  }
}

void LiveInput::ReadAvailable() {
  if (!active_ || stream_ == nullptr) return;
  QByteArray raw = leftover_ + stream_->readAll();
  const int frame_bytes = format_.bytesPerFrame();
  // With 4-byte frames, 10 bytes give 8 to convert now and 2 that are put before the next read.
  const qsizetype whole = raw.size() / frame_bytes * frame_bytes;
  leftover_ = raw.mid(whole);
  raw.truncate(whole);
  // Less than one frame does not count as data, so the watchdog's clock runs on.
  if (raw.isEmpty()) return;
  data_arrived_ = true;
  since_data_.restart();
  ToMono(raw, mono_);
  take_.Append(mono_);
  source_->Push(mono_);
  // Sent after both the file and the source have been given these samples.
  emit captured(static_cast<qint64>(take_.frames()));
  if (const std::optional<LiveLevel> reading = meter_.Feed(mono_)) emit level(*reading);
}

void LiveInput::OnStateChanged(QAudio::State state) {
  if (!active_) return;
  // A stop without an error is not a lost device.
  if (state == QAudio::StoppedState && input_->error() != QAudio::NoError) End(true);
}

void LiveInput::OnDevicesChanged() {
  if (!active_) return;
  for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
    // Other devices may come and go; only the loss of this one's id ends the take.
    if (device.id() == device_.id()) return;
  }
  End(true);
}

void LiveInput::Stop() {
  if (active_) End(false);
}

void LiveInput::End(bool device_lost) {
  // Must come first: once active_ is false or stream_ is null, ReadAvailable returns without
  // reading.
  ReadAvailable();
  active_ = false;
  watchdog_.stop();
  // Disconnected before stop(), so that the state change it causes does not come back here.
  input_->disconnect(this);
  input_->stop();
  stream_ = nullptr;
  // The take file first: the scan, once its source is closed, goes on to read the file.
  try {
    take_.Close();
  } catch (...) {
    // The source is closed on failure too, or the scan would keep waiting; ended() is then not
    // emitted.
    source_->Close();
    throw;
  }
  source_->Close();
  // Last, so that receivers find the take inactive and both file and source closed.
  emit ended(device_lost);
}

}  // namespace taperix::ui
