/*
 * Wraps the asynchronous QMediaPlayer in calls that return only when their work is done or a time
 * limit has passed. OpenFile builds the output and the player and waits for the load in a nested
 * event loop; Stop waits the same way for the stopped state. Both open calls begin with Close, and
 * Close begins with Stop, so an old playback is finished before its objects go. play_requested_
 * separates a playback that ends by itself from one that was stopped.
 */
#include "ui/widgets/qt_audio_device.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>
#include <QUrl>

namespace taperix::ui {

namespace {

// Settled includes failure: InvalidMedia ends the wait as well, and IsLoaded then tells success
// from failure.
bool IsSettled(QMediaPlayer::MediaStatus status) {
  return status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia;
}

bool IsLoaded(QMediaPlayer::MediaStatus status) {
  return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
         status == QMediaPlayer::BufferingMedia;
}

}  // namespace

QtAudioDevice::~QtAudioDevice() { Close(); }

QAudioDevice QtAudioDevice::RequireOutput() {
  QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    throw NoAudioOutputError(QStringLiteral("Kein Audiogerät für die Wiedergabe gefunden"));
  }
  return device;
}

void QtAudioDevice::OpenWaveAudio() {
  Close();
  // Called only for its exception; the device it returns is not kept.
  RequireOutput();
}

void QtAudioDevice::OpenFile(const QString& file_name) {
  Close();
  if (file_name.isEmpty()) {
    throw MediaPlayerError(QStringLiteral("Es wurde keine Datei zum Abspielen gewählt"));
  }
  if (!QFileInfo(file_name).isFile()) {
    throw MediaPlayerError(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden").arg(file_name));
  }
  const QAudioDevice device = RequireOutput();

  output_ = std::make_unique<QAudioOutput>(device);
  player_ = std::make_unique<QMediaPlayer>();
  player_->setAudioOutput(output_.get());
  // Queued, like the end-of-playback message of a system device: the report arrives as an event
  // of its own, never in the middle of a call into the player.
  QObject::connect(
      player_.get(), &QMediaPlayer::playbackStateChanged, player_.get(),
      [this] { OnPlaybackStateChanged(); }, Qt::QueuedConnection);
  player_->setSource(QUrl::fromLocalFile(file_name));
  WaitForLoad();

  if (!IsLoaded(player_->mediaStatus())) {
    // The text is put together before Close, which destroys the player that holds the error
    // string.
    QString text = QStringLiteral("Die Datei \"%1\" kann nicht abgespielt werden").arg(file_name);
    if (player_->error() != QMediaPlayer::NoError && !player_->errorString().isEmpty()) {
      text += QStringLiteral(": ") + player_->errorString().simplified();
    } else if (!IsSettled(player_->mediaStatus())) {
      text += QStringLiteral(": das Gerät antwortet nicht");
    }
    Close();
    throw MediaPlayerError(text);
  }
}

void QtAudioDevice::WaitForLoad() {
  // If the load has already finished or failed, its signal may be past, and waiting for it would
  // last until the timeout.
  if (IsSettled(player_->mediaStatus()) || player_->error() != QMediaPlayer::NoError) return;
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop,
                   [&loop](QMediaPlayer::MediaStatus status) {
                     if (IsSettled(status)) loop.quit();
                   });
  QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
  timeout.start(kLoadTimeout);
  // Timers and player signals still run in this loop; clicks and keys are held back so that they
  // cannot start another command halfway through opening.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool QtAudioDevice::Play() {
  if (!player_) return false;  // the bare wave-audio output has nothing to play
  if (IsPlaying()) return true;
  // A recording left at some other position starts again from the beginning.
  if (player_->position() != 0) player_->setPosition(0);
  player_->play();
  // play() returns nothing, so the player's error state tells whether the request was accepted.
  play_requested_ = player_->error() == QMediaPlayer::NoError;
  return play_requested_;
}

void QtAudioDevice::Stop() {
  // Cleared before the player stops, so the queued state report that follows is not taken for a
  // natural end.
  play_requested_ = false;
  if (!player_ || player_->playbackState() == QMediaPlayer::StoppedState) return;
  player_->stop();
  // The stop may take effect at once; only otherwise is there a signal to wait for, for at most
  // kLoadTimeout.
  if (player_->playbackState() == QMediaPlayer::StoppedState) return;
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(player_.get(), &QMediaPlayer::playbackStateChanged, &loop,
                   [&loop](QMediaPlayer::PlaybackState state) {
                     if (state == QMediaPlayer::StoppedState) loop.quit();
                   });
  timeout.start(kLoadTimeout);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtAudioDevice::Close() {
  Stop();
  // The player goes first because it still points to the output.
  player_.reset();
  output_.reset();
}

bool QtAudioDevice::IsPlaying() const {
  return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

std::chrono::milliseconds QtAudioDevice::Position() const {
  return std::chrono::milliseconds(player_ ? player_->position() : 0);
}

void QtAudioDevice::OnPlaybackStateChanged() {
  // The report arrives queued, so the state is read afresh: after a Stop the flag is false, and
  // after a quick Stop and Play the player is no longer stopped. Both cases are ignored.
  if (!play_requested_ || !player_ || player_->playbackState() != QMediaPlayer::StoppedState) {
    return;
  }
  // Cleared before the notification, so a handler that calls Play again keeps the flag its new
  // request sets.
  play_requested_ = false;
  NotifyPlaybackEnded();
}

}  // namespace taperix::ui
