// "Aufnahme speichern": the take in view, as recorded (16-bit WAV), or as FLAC through the core's
// sound file writer when the chosen name ends in .flac.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <vector>

#include "audio/audio_file.h"
#include "synth/sound_file_writer.h"
#include "ui/app_title.h"
#include "ui/commands/commands.h"

namespace taperix::ui {

void Commands::SaveTake() {
  if (!document_.recording_is_take() || Recording()) return;
  std::optional<QString> chosen;
  if (take_save_chooser_) {
    chosen = take_save_chooser_();
  } else {
    const QString name = QFileDialog::getSaveFileName(
        window_, QStringLiteral("Aufnahme speichern"),
        QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")),
        QStringLiteral("Wavedateien (*.wav);;FLAC-Dateien (*.flac)"));
    if (!name.isEmpty()) chosen = name;
  }
  if (!chosen) return;
  const QString& target = *chosen;
  if (target.endsWith(QStringLiteral(".flac"), Qt::CaseInsensitive)) {
    audio::AudioFile take(document_.recording_file());
    std::vector<float> samples(take.format().frames);
    std::size_t read = 0;
    while (read < samples.size()) {
      const std::size_t frames = take.ReadFrames(std::span<float>(samples).subspan(read));
      if (frames == 0) break;
      read += frames;
    }
    samples.resize(read);
    synth::WriteSoundFile(ToPath(target), samples, 1, take.format().sample_rate,
                          {synth::SoundContainer::kFlac, synth::SoundEncoding::kPcm16});
  } else {
    // The take file is a whole WAV already; a file of that name is replaced.
    if (QFile::exists(target) && !QFile::remove(target)) {
      throw std::runtime_error(target.toStdString() + ": kann nicht überschrieben werden");
    }
    if (!QFile::copy(document_.recording_path(), target)) {
      throw std::runtime_error(target.toStdString() + ": kann nicht geschrieben werden");
    }
  }
  ShowStatus(QStringLiteral("Aufnahme gespeichert"));
}

}  // namespace taperix::ui
