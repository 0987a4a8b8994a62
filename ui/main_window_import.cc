// Import: any recording the audio reader reads, converted in the background to the native form and
// shown as the Open command shows a native one; and the files dropped or named on the command line.
#include <QComboBox>
#include <QDir>
#include <memory>
#include <optional>

#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "audio/convert_to_native.h"
#include "audio/native_wave_file.h"
#include "ui/app_title.h"
#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/widgets/status_bar.h"
#include "wave/format_check.h"

namespace taperix::ui {

// The index decides: 1 is left, 2 right, 3 the mix, while 0 and -1 (no entry chosen) both end in
// the automatic choice.
audio::ChannelChoice MainWindow::SelectedChannel() const {
  switch (channel_choice_->currentIndex()) {
    case 1:
      return audio::ChannelChoice::Left();
    case 2:
      return audio::ChannelChoice::Right();
    case 3:
      return audio::ChannelChoice::Mix();
    default:
      return audio::ChannelChoice::Auto();
  }
}

// The dialog is shared with the Open command, which sets a narrower filter, so folder and filter
// are set here before each run.
std::optional<QString> MainWindow::ChooseAnyRecording() {
  open_dialog_.SetInitialDir(
      QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")));
  open_dialog_.SetFilter(QStringLiteral(
      "Audiodateien (*.wav *.flac *.ogg *.aiff *.aif *.au *.w64 *.caf)|"
      "*.wav;*.WAV;*.flac;*.FLAC;*.ogg;*.OGG;*.aiff;*.AIFF;*.aif;*.AIF;*.au;*.w64;*.caf|"
      "alle Dateien (*.*)|*.*"));
  return open_dialog_.Execute();
}

void MainWindow::ImportRecording() {
  if (jobs_.Running()) return;
  if (const std::optional<QString> chosen = ChooseAnyRecording()) ImportFile(*chosen);
}

// Returns whether the job started, not whether the import succeeded. The reader is opened and the
// widgets are read here, the job's function converts without touching a widget, and the function
// given to Finish changes the document and the window.
bool MainWindow::ImportFile(const QString& file_name) {
  if (jobs_.Running()) return false;
  // A file the reader refuses throws here, before anything on screen changed.
  auto file = std::make_shared<audio::AudioFile>(ToPath(file_name));
  UpdateChannelChoice(file->format().channels);
  const audio::ChannelChoice choice = SelectedChannel();
  const int revision = document_.recording_revision();

  return jobs_.Start(QStringLiteral("Import"), [this, file, choice, file_name,
                                                revision](JobRunner::Progress& progress) {
    std::optional<audio::NativeRecording> native =
        audio::ConvertToNative(*file, choice, [&progress](std::uint64_t done, std::uint64_t total) {
          // 50 of 200 gives 0.25; a total of zero reports 0 instead of dividing by it.
          progress.Report(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0);
          return !progress.Cancelled();
        });
    // Stays null when the conversion gives no recording; the finishing function takes null for a
    // cancelled import.
    std::shared_ptr<ImportedRecording> imported;
    if (native) {
      imported = std::make_shared<ImportedRecording>();
      imported->wave_bytes = audio::MakeNativeWaveFile(native->samples);
      imported->original = native->original;
      imported->channel = native->channel.Describe();
    }
    return JobRunner::Finish([this, imported, file_name, revision] {
      // Comes before the cancel message, so that an import no longer wanted leaves the status bar
      // alone too.
      if (!StillWanted(revision)) return;
      if (!imported) {
        ShowStatus(QStringLiteral("Import abgebrochen"));
        return;
      }
      const WaveHeader header = ReadWaveHeader(std::span<const std::uint8_t>(imported->wave_bytes));
      // Must precede PrepareView, whose drawing reads header and samples from the document.
      document_.ReplaceRecording(file_name, header, imported);
      const audio::AudioFormat& original = imported->original;
      // Shows the source file's format, not that of the converted bytes; a format without a sample
      // size shows 0.
      ShowFormat(original.channels, original.sample_rate, original.bits_per_sample.value_or(0));
      ShowStatus(QStringLiteral("Kanal: %1").arg(QString::fromStdString(imported->channel)));
      PrepareView(header);
      EnableRecordingCommands();
    });
  });
}

// A file whose header reads well and whose format passes the check is opened directly; any other,
// a WAV in another format included, is imported.
void MainWindow::OpenFile(const QString& file_name) {
  const WaveHeader header = ReadWaveHeader(ToPath(file_name));
  if (header.status == HeaderStatus::kOk && !CheckWaveFormat(header)) {
    // The Open command's steps for a confirmed choice, without its dialog.
    if (OpenChosenRecording(file_name)) EnableRecordingCommands();
    return;
  }
  ImportFile(file_name);
}

void MainWindow::UpdateChannelChoice(int channels) { channel_choice_->setVisible(channels > 1); }

void MainWindow::ShowStatus(const QString& text) {
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kSelection), text);
}

}  // namespace taperix::ui
