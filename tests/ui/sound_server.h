// The project's PulseAudio server as the window's live tests use it: its null sink's monitor as an
// input Qt lists (a source remapped over the monitor where Qt lists no monitors), and paplay and
// parec run against it.
#ifndef TAPERIX_TESTS_UI_SOUND_SERVER_H_
#define TAPERIX_TESTS_UI_SOUND_SERVER_H_

#include <QAudioDevice>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>

namespace taperix::testing {

// Why the live tests cannot run here (no sound server, no pactl), or empty when they can.
QString MissingSoundServerReason();

// A source remapped over the default sink's monitor, loaded with pactl and unloaded again at the
// end (or by Unload, which is how a test takes the device away during a recording).
class RemappedMonitor {
 public:
  // Loads the module and waits until Qt lists the source; device() is null when that failed.
  RemappedMonitor();
  ~RemappedMonitor();
  RemappedMonitor(const RemappedMonitor&) = delete;
  RemappedMonitor& operator=(const RemappedMonitor&) = delete;

  const QAudioDevice& device() const { return device_; }
  // Removes the source from the server; true when pactl did.
  bool Unload();

 private:
  QString module_;
  QAudioDevice device_;
};

// Ends every recording stream this process has open on the server (pacmd kill-source-output), as
// the server does when the device under it goes away; how many it ended, -1 when pactl failed.
int KillRecordingStreamsOfThisProcess();

// The default sink's monitor as Qt lists it, if it does.
std::optional<QAudioDevice> ListedMonitor();

// paplay of file into the default sink, started; the process ends when the file has been played.
std::unique_ptr<QProcess> StartPlaying(const QString& file);
// parec from the default sink's monitor into a WAV file, started; Stop it with terminate().
std::unique_ptr<QProcess> StartRecordingMonitor(const QString& file);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_SOUND_SERVER_H_
