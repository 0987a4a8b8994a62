// Shared pieces of the media player tests: a short synthesized recording and a look at the audio
// server's streams.
#ifndef TAPERIX_TESTS_UI_WIDGETS_PLAYER_TEST_SUPPORT_H_
#define TAPERIX_TESTS_UI_WIDGETS_PLAYER_TEST_SUPPORT_H_

#include <QString>
#include <filesystem>

namespace taperix::ui {
class MediaPlayer;
}  // namespace taperix::ui

namespace taperix::testing {

// Which buttons the mouse can press, as "Play", "Stop", "Play Stop" or ""; "inconsistent" when a
// button's look disagrees with what the player claims.
QString Usable(const ui::MediaPlayer& player);

// Writes a recording of about one second (lead-in, a few bytes, trailer) and returns its name.
QString WriteShortRecording(const std::filesystem::path& file_name);

// Empty when the system offers an audio output; otherwise why the real-device tests cannot run.
QString MissingAudioOutputReason();

// How many playback streams this process has on the PulseAudio server, or -1 when pactl cannot
// tell (no server, no pactl).
int SinkInputsOfThisProcess();

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_WIDGETS_PLAYER_TEST_SUPPORT_H_
