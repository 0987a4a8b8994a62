// The media player on the real sound device: in a machine without a sound card that is the
// PulseAudio null sink the test command starts.
#include "ui/widgets/media_player.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <memory>

#include "tests/support/temp_dir.h"
#include "tests/ui/widgets/player_test_support.h"

using taperix::ui::MediaPlayer;
using taperix::ui::MediaPlayerError;
using namespace std::chrono_literals;

namespace {

// Generous bounds for waiting on the audio service; they never decide a result by speed.
constexpr int kEndTimeoutMs = 15000;

void Press(MediaPlayer& player, MediaPlayer::Button button) {
  QTest::mouseClick(player.ButtonWidget(button), Qt::LeftButton);
}

bool Usable(const MediaPlayer& player, MediaPlayer::Button button) {
  const bool usable = player.IsUsable(button);
  // What the control claims must be what the mouse finds.
  if (player.ButtonWidget(button)->isEnabled() != usable) {
    qWarning("button widget disagrees with the control's state");
    return !usable;
  }
  return usable;
}

}  // namespace

class MediaPlayerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void playReachesTheEndThroughTheAudioServer();
  void stopStopsThePlayback();
  void playingAgainStartsFromTheBeginning();
  void openEndsARunningPlayback();
  void openFailuresLeaveNothingOpen_data();
  void openFailuresLeaveNothingOpen();
  void destroyingThePlayerClosesItsDevice();

 private:
  // Opens the recording as the window's Play command does and checks the buttons of a player
  // that can play.
  void OpenRecording();

  std::unique_ptr<taperix::testing::TempDir> dir_;
  QString recording_;
  std::unique_ptr<MediaPlayer> player_;
};

void MediaPlayerTest::initTestCase() {
  const QString reason = taperix::testing::MissingAudioOutputReason();
  if (!reason.isEmpty()) QSKIP(qPrintable(reason));
  dir_ = std::make_unique<taperix::testing::TempDir>();
  recording_ = taperix::testing::WriteShortRecording(*dir_ / "short.wav");
}

void MediaPlayerTest::init() {
  player_ = std::make_unique<MediaPlayer>();
  player_->show();
}

void MediaPlayerTest::cleanup() { player_.reset(); }

void MediaPlayerTest::OpenRecording() {
  player_->set_file_name(recording_);
  player_->set_device_type(MediaPlayer::DeviceType::kAutoSelect);
  player_->Open();
  QVERIFY(player_->IsOpen());
  QVERIFY(!player_->IsPlaying());
  QVERIFY(Usable(*player_, MediaPlayer::Button::kPlay));
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kStop));
}

void MediaPlayerTest::playReachesTheEndThroughTheAudioServer() {
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kPlay));
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kStop));
  OpenRecording();
  QSignalSpy ended(player_.get(), &MediaPlayer::PlaybackEnded);

  Press(*player_, MediaPlayer::Button::kPlay);
  QVERIFY(player_->IsPlaying());
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kPlay));
  QVERIFY(Usable(*player_, MediaPlayer::Button::kStop));
  // The sound really reaches the server, and the playback moves on while the program runs.
  if (taperix::testing::SinkInputsOfThisProcess() != -1) {
    QTRY_VERIFY_WITH_TIMEOUT(taperix::testing::SinkInputsOfThisProcess() >= 1, kEndTimeoutMs);
  }
  QTRY_VERIFY_WITH_TIMEOUT(player_->Position() > 100ms, kEndTimeoutMs);

  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kEndTimeoutMs);
  QVERIFY(!player_->IsPlaying());
  QVERIFY(player_->IsOpen());
  QVERIFY(Usable(*player_, MediaPlayer::Button::kPlay));
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kStop));
}

void MediaPlayerTest::stopStopsThePlayback() {
  OpenRecording();
  QSignalSpy ended(player_.get(), &MediaPlayer::PlaybackEnded);
  Press(*player_, MediaPlayer::Button::kPlay);
  QTRY_VERIFY_WITH_TIMEOUT(player_->Position() > 100ms, kEndTimeoutMs);

  Press(*player_, MediaPlayer::Button::kStop);
  // Stop returns when the device has stopped.
  QVERIFY(!player_->IsPlaying());
  QVERIFY(player_->IsOpen());
  QVERIFY(Usable(*player_, MediaPlayer::Button::kPlay));
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kStop));
  const auto stopped_at = player_->Position();
  // Longer than the whole recording: a playback still running would have ended by now.
  QTest::qWait(1500);
  QCOMPARE(ended.count(), 0);
  QVERIFY(!player_->IsPlaying());
  QCOMPARE(player_->Position(), stopped_at);
}

void MediaPlayerTest::playingAgainStartsFromTheBeginning() {
  OpenRecording();
  QSignalSpy ended(player_.get(), &MediaPlayer::PlaybackEnded);

  // After Stop.
  player_->Play();
  QTRY_VERIFY_WITH_TIMEOUT(player_->Position() > 300ms, kEndTimeoutMs);
  player_->Stop();
  player_->Play();
  QVERIFY(player_->IsPlaying());
  QVERIFY2(player_->Position() < 300ms, "the second playback did not start from the beginning");

  // After the end: the whole recording plays again, to its end.
  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kEndTimeoutMs);
  player_->Play();
  QVERIFY(player_->IsPlaying());
  QVERIFY(player_->Position() < 300ms);
  QTRY_VERIFY_WITH_TIMEOUT(player_->Position() > 300ms, kEndTimeoutMs);
  QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, kEndTimeoutMs);

  // A play request during a playback lets it go on instead of restarting it.
  player_->Play();
  QTRY_VERIFY_WITH_TIMEOUT(player_->Position() > 300ms, kEndTimeoutMs);
  player_->Play();
  QVERIFY(player_->Position() >= 300ms);
}

void MediaPlayerTest::openEndsARunningPlayback() {
  OpenRecording();
  QSignalSpy ended(player_.get(), &MediaPlayer::PlaybackEnded);
  player_->Play();
  QVERIFY(player_->IsPlaying());

  // What the Open command does: the bare wave-audio output, no file.
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->set_file_name(QString());
  player_->Open();
  QVERIFY(player_->IsOpen());
  QVERIFY(!player_->IsPlaying());
  QVERIFY(Usable(*player_, MediaPlayer::Button::kPlay));
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kStop));
  // The wave-audio output has nothing to play: the request is refused without a word.
  player_->Play();
  QVERIFY(!player_->IsPlaying());
  QTest::qWait(1500);
  QCOMPARE(ended.count(), 0);
}

void MediaPlayerTest::openFailuresLeaveNothingOpen_data() {
  QTest::addColumn<QString>("name");  // below the scratch folder; empty: no name at all
  QTest::addColumn<QByteArray>("contents");
  QTest::newRow("no name chosen") << QString() << QByteArray();
  QTest::newRow("file gone") << QStringLiteral("gone.wav") << QByteArray();
  QTest::newRow("a folder") << QStringLiteral("folder.wav") << QByteArray();
  QTest::newRow("not a recording")
      << QStringLiteral("text.wav") << QByteArray("This is no recording at all.\n").repeated(40);
}

void MediaPlayerTest::openFailuresLeaveNothingOpen() {
  QFETCH(QString, name);
  QFETCH(QByteArray, contents);
  QString file_name;
  if (!name.isEmpty()) {
    const auto path = *dir_ / name.toStdString();
    if (name == QStringLiteral("folder.wav")) std::filesystem::create_directories(path);
    if (!contents.isEmpty()) dir_->Write(name.toStdString(), contents.toStdString());
    file_name = QString::fromStdString(path.string());
  }

  // A playback in progress is ended by the attempt, which closes the device first.
  OpenRecording();
  player_->Play();
  QVERIFY(player_->IsPlaying());

  player_->set_file_name(file_name);
  try {
    player_->Open();
    QFAIL("opening did not fail");
  } catch (const MediaPlayerError& error) {
    const QString text = QString::fromUtf8(error.what());
    QVERIFY(!text.isEmpty());
    QVERIFY2(!text.contains(QLatin1Char('\n')), qPrintable(text));
  }
  QVERIFY(!player_->IsOpen());
  QVERIFY(!player_->IsPlaying());
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kPlay));
  QVERIFY(!Usable(*player_, MediaPlayer::Button::kStop));
}

void MediaPlayerTest::destroyingThePlayerClosesItsDevice() {
  if (taperix::testing::SinkInputsOfThisProcess() == -1) {
    QSKIP("pactl cannot list the audio server's streams");
  }
  OpenRecording();
  player_->Play();
  QTRY_VERIFY_WITH_TIMEOUT(taperix::testing::SinkInputsOfThisProcess() >= 1, kEndTimeoutMs);
  player_.reset();
  QTRY_COMPARE_WITH_TIMEOUT(taperix::testing::SinkInputsOfThisProcess(), 0, kEndTimeoutMs);
}

QTEST_MAIN(MediaPlayerTest)
#include "media_player_test.moc"
