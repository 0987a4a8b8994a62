// The media player's own rules (buttons, click order, failures) over a stand-in device.
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <stdexcept>

#include "tests/ui/widgets/fake_audio_device.h"
#include "tests/ui/widgets/player_test_support.h"
#include "ui/widgets/media_player.h"

using taperix::testing::FakeAudioDevice;
using taperix::testing::Usable;
using taperix::ui::MediaPlayer;
using taperix::ui::MediaPlayerError;
using Button = MediaPlayer::Button;

// Qt Test calls init before each test and cleanup after it, so each test gets its own player,
// device and call log. The tests drive the player and then compare the log in state_ with the
// exact calls they expect.
class MediaPlayerRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void buttonsFollowTheDevice();
  void failedOpenLeavesNeitherButton();
  void clickRunsTheHandlerThenTheOwnAction();
  void handlerCanCancelTheOwnAction();
  void unusableButtonIgnoresTheMouse();
  void refusedPlayShowsNothing();
  void visibleButtonsShareTheWidth();
  void keyboardPressesTheUsableButton();
  void destructionClosesTheDevice();

 private:
  // Shared with the device, which keeps the log and flags readable after the player has destroyed
  // the device.
  std::shared_ptr<FakeAudioDevice::State> state_;
  // Valid only while player_ lives. After player_ is reset it dangles until the next init.
  FakeAudioDevice* device_ = nullptr;  // owned by player_
  std::unique_ptr<MediaPlayer> player_;
};

void MediaPlayerRulesTest::init() {
  state_ = std::make_shared<FakeAudioDevice::State>();
  auto device = std::make_unique<FakeAudioDevice>(state_);
  // Taken before the move below, which leaves device empty.
  device_ = device.get();
  player_ = std::make_unique<MediaPlayer>(std::move(device));
  // The player has to be shown for its buttons to count as visible and to take mouse clicks.
  player_->show();
  // Drops anything recorded while the player was built and shown, so that each test starts from an
  // empty log.
  state_->calls.clear();
}

void MediaPlayerRulesTest::cleanup() { player_.reset(); }

void MediaPlayerRulesTest::buttonsFollowTheDevice() {
  QSignalSpy ended(player_.get(), &MediaPlayer::PlaybackEnded);
  QCOMPARE(Usable(*player_), QString());  // nothing open at the start

  // This type opens without a file name and is logged as OpenWaveAudio; kAutoSelect below opens
  // the named recording.
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  QCOMPARE(Usable(*player_), QStringLiteral("Play"));

  player_->set_device_type(MediaPlayer::DeviceType::kAutoSelect);
  player_->set_file_name(QStringLiteral("a.wav"));
  player_->Open();
  player_->Play();
  QCOMPARE(Usable(*player_), QStringLiteral("Stop"));
  // Finish clears playing and notifies the player directly, so the signal and the buttons can be
  // checked without waiting.
  device_->Finish();
  QCOMPARE(ended.count(), 1);
  QCOMPARE(Usable(*player_), QStringLiteral("Play"));

  player_->Play();
  player_->Stop();
  QCOMPARE(Usable(*player_), QStringLiteral("Play"));
  QCOMPARE(ended.count(), 1);  // a stopped playback did not end by itself

  // Every open closes the device before it opens one.
  QCOMPARE(state_->calls, QStringList({"Close", "OpenWaveAudio", "Close", "OpenFile a.wav", "Play",
                                       "Play", "Stop"}));

  // With automatic enabling off, the set given here holds as it is: both buttons at once, or Stop
  // alone although nothing is playing.
  player_->set_auto_enable(false);
  player_->set_enabled_buttons({Button::kPlay, Button::kStop});
  QCOMPARE(Usable(*player_), QStringLiteral("Play Stop"));
  player_->set_enabled_buttons(Button::kStop);
  QCOMPARE(Usable(*player_), QStringLiteral("Stop"));
}

void MediaPlayerRulesTest::failedOpenLeavesNeitherButton() {
  // No audio output at all: not even the bare wave-audio device opens.
  for (auto type : {MediaPlayer::DeviceType::kWaveAudio, MediaPlayer::DeviceType::kAutoSelect}) {
    // Cleared because the previous round left the error set. Each round first opens successfully,
    // so that the failing Open has an open device and a usable Play button to take away.
    state_->open_error.clear();
    player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
    player_->Open();
    state_->open_error = QStringLiteral("Kein Audiogerät");
    player_->set_device_type(type);
    QVERIFY_THROWS_EXCEPTION(MediaPlayerError, player_->Open());
    QVERIFY(!player_->IsOpen());
    QCOMPARE(Usable(*player_), QString());
    QCOMPARE(state_->calls.last(), QStringLiteral("Close"));  // the failed device is released
  }
}

void MediaPlayerRulesTest::clickRunsTheHandlerThenTheOwnAction() {
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  MediaPlayer* sender = nullptr;
  QList<Button> pressed;
  player_->SetOnClick([&](MediaPlayer& player, Button button, bool& do_default) {
    // The flag arrives as true, so a handler that leaves it alone lets the button's own action
    // follow.
    QVERIFY(do_default);
    sender = &player;
    pressed << button;
    state_->calls << QStringLiteral("handler");
    // What the window does: open the chosen recording and start it.
    player.set_device_type(MediaPlayer::DeviceType::kAutoSelect);
    player.set_file_name(QStringLiteral("b.wav"));
    player.Open();
    player.Play();
  });
  // Drops the calls of the Open above, leaving only what the click causes.
  state_->calls.clear();

  QTest::mouseClick(player_->ButtonWidget(Button::kPlay), Qt::LeftButton);
  QCOMPARE(sender, player_.get());
  QCOMPARE(Usable(*player_), QStringLiteral("Stop"));
  // The own action of Play is a second play request that lets the playback go on.
  QCOMPARE(state_->calls, QStringList({"handler", "Close", "OpenFile b.wav", "Play", "Play"}));

  state_->calls.clear();
  QTest::mouseClick(player_->ButtonWidget(Button::kStop), Qt::LeftButton);
  // The handler reopens and starts b.wav here as well, and then the own action of Stop halts it.
  // That is why Play is the usable button at the end.
  QCOMPARE(state_->calls, QStringList({"handler", "Close", "OpenFile b.wav", "Play", "Stop"}));
  QCOMPARE(pressed, QList<Button>({Button::kPlay, Button::kStop}));
  QCOMPARE(Usable(*player_), QStringLiteral("Play"));
}

void MediaPlayerRulesTest::handlerCanCancelTheOwnAction() {
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  player_->SetOnClick([](MediaPlayer&, Button, bool& do_default) { do_default = false; });
  state_->calls.clear();
  QTest::mouseClick(player_->ButtonWidget(Button::kPlay), Qt::LeftButton);
  // An empty log shows that neither the handler nor the player's own action reached the device.
  QCOMPARE(state_->calls, QStringList());

  // A handler that throws skips the own action too; the error reaches whoever pressed.
  player_->SetOnClick(
      [](MediaPlayer&, Button, bool&) { throw std::runtime_error("handler failed"); });
  // Click passes the exception on to its caller, so it is called directly here to see it.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, player_->Click(Button::kPlay));
  QCOMPARE(state_->calls, QStringList());
  // From the mouse it must not unwind into the event loop.
  QTest::mouseClick(player_->ButtonWidget(Button::kPlay), Qt::LeftButton);
  QCOMPARE(state_->calls, QStringList());
}

void MediaPlayerRulesTest::unusableButtonIgnoresTheMouse() {
  int handled = 0;
  player_->SetOnClick([&](MediaPlayer&, Button, bool&) { ++handled; });
  // Nothing has been opened, so neither button is usable. Both ways in are tried, the mouse and a
  // direct Click, and neither may reach the handler or the device.
  for (Button button : {Button::kPlay, Button::kStop}) {
    QTest::mouseClick(player_->ButtonWidget(button), Qt::LeftButton);
    player_->Click(button);
  }
  QCOMPARE(handled, 0);
  QCOMPARE(state_->calls, QStringList());
}

void MediaPlayerRulesTest::refusedPlayShowsNothing() {
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  // The device now returns false from Play and leaves playing unset. The player must not throw,
  // and it keeps Play usable for another try.
  state_->refuse_play = true;
  player_->Play();
  QVERIFY(!player_->IsPlaying());
  QCOMPARE(Usable(*player_), QStringLiteral("Play"));
}

void MediaPlayerRulesTest::visibleButtonsShareTheWidth() {
  QCOMPARE(player_->size(), QSize(57, 22));
  QToolButton* play = player_->ButtonWidget(Button::kPlay);
  QToolButton* stop = player_->ButtonWidget(Button::kStop);
  // Half of 57 rounds down to 28, and the last button takes the remaining 29, so no column is left
  // over.
  QCOMPARE(play->geometry(), QRect(0, 0, 28, 22));
  QCOMPARE(stop->geometry(), QRect(28, 0, 29, 22));
  QVERIFY(play->isVisible() && stop->isVisible());

  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  player_->Play();
  QCOMPARE(Usable(*player_), QStringLiteral("Stop"));
  // Stop is the only usable button during playback. Hiding it leaves none, since Play stays
  // disabled although it now fills all 57 columns.
  player_->set_visible_buttons(Button::kPlay);
  QVERIFY(!stop->isVisible());
  QCOMPARE(play->geometry(), QRect(0, 0, 57, 22));
  QCOMPARE(Usable(*player_), QString());  // a hidden button cannot be pressed
}

void MediaPlayerRulesTest::keyboardPressesTheUsableButton() {
  QList<Button> pressed;
  // The handler leaves the flag alone, so the own actions run: Space presses Play, which makes
  // Stop the usable button, and Return then presses that.
  player_->SetOnClick([&](MediaPlayer&, Button button, bool&) { pressed << button; });
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  QTest::keyClick(player_.get(), Qt::Key_Space);
  QTest::keyClick(player_.get(), Qt::Key_Return);
  QCOMPARE(pressed, QList<Button>({Button::kPlay, Button::kStop}));
  QCOMPARE(Usable(*player_), QStringLiteral("Play"));
}

void MediaPlayerRulesTest::destructionClosesTheDevice() {
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  player_->Play();
  // Destroys the device along with the player, so only state_ may be read from here on. Play had
  // set playing, and closing the device clears it.
  player_.reset();
  QVERIFY(!state_->playing);
  QVERIFY(state_->calls.contains(QStringLiteral("Close")));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below it
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(MediaPlayerRulesTest)
#include "media_player_rules_test.moc"
