/*
 * Synthesizes a short recording for the player tests, reports whether Qt finds an output device,
 * and compares what the player claims with its button widgets. The streams are counted by running
 * pactl and searching its text output, so that count comes from the audio server and not from the
 * player.
 */
#include "tests/ui/widgets/player_test_support.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QProcess>
#include <QStringList>
#include <QToolButton>
#include <cstdint>
#include <vector>

#include "synth/tape_synth.h"
#include "ui/widgets/media_player.h"

namespace taperix::testing {

QString WriteShortRecording(const std::filesystem::path& file_name) {
  const std::vector<std::uint8_t> bytes = {0x41, 0x42, 0x43, 0x2B, 0x10, 0x20, 0x30, 0xFF, 0x00};
  synth::SynthOptions options;
  options.lead_in_seconds = 0.4;
  synth::WriteRecording(file_name, bytes, options);
  return QString::fromStdString(file_name.string());
}

QString MissingAudioOutputReason() {
  if (!QMediaDevices::defaultAudioOutput().isNull()) return {};
  return QStringLiteral(
      "no audio output: start an audio server (./test starts PulseAudio with a null sink; "
      "see scripts/audio-server.sh)");
}

int SinkInputsOfThisProcess() {
  QProcess pactl;
  pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
  // waitForFinished also returns false when pactl could not be started, so a missing program ends
  // here too.
  if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit ||
      pactl.exitCode() != 0) {
    return -1;
  }
  // The closing quote is part of the marker, so process 12 does not also count the streams of
  // process 123.
  const QString marker =
      QStringLiteral("application.process.id = \"%1\"").arg(QCoreApplication::applicationPid());
  return QString::fromUtf8(pactl.readAllStandardOutput()).count(marker);
}

QString Usable(const ui::MediaPlayer& player) {
  using Button = ui::MediaPlayer::Button;
  QStringList usable;
  for (Button button : {Button::kPlay, Button::kStop}) {
    const bool claimed = player.IsUsable(button);
    if (player.ButtonWidget(button)->isEnabled() != claimed) return QStringLiteral("inconsistent");
    if (claimed) usable << (button == Button::kPlay ? "Play" : "Stop");
  }
  return usable.join(QLatin1Char(' '));
}

}  // namespace taperix::testing
