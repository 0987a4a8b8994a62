// The Open command: choose a recording, show its format, and prepare the view, Analyse and
// playback for it.
#include <QDir>
#include <QToolButton>
#include <optional>

#include "ui/app_title.h"
#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/view_geometry.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/open_dialog.h"
#include "ui/widgets/scroll_bar.h"
#include "ui/widgets/status_bar.h"
#include "ui/widgets/wave_image.h"
#include "wave/format_check.h"

namespace taperix::ui {

void MainWindow::OpenRecording() {
  // Both are set afresh on every run; the current directory may have changed since.
  open_dialog_.SetInitialDir(
      QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")));
  open_dialog_.SetFilter(QStringLiteral("Wavedateien (*.wav)|*.WAV|alle Dateien (*.*)|*.*"));

  // Cancelling keeps the current recording, and Analyse and the player are prepared for it.
  if (const std::optional<QString> chosen = open_dialog_.Execute()) {
    if (!OpenChosenRecording(*chosen)) return;
  }
  EnableRecordingCommands();
}

bool MainWindow::OpenChosenRecording(const QString& file_name) {
  // Work still running belongs to the recording that is about to go; its result is dropped.
  jobs_.Cancel();
  const WaveHeader header = ReadWaveHeader(ToPath(file_name));
  document_.ReplaceRecording(file_name, header, nullptr);
  if (header.status != HeaderStatus::kOk) return true;

  ShowFormat(header.channels, header.sample_rate, header.bits_per_sample);
  UpdateChannelChoice(header.channels);

  if (const std::optional<std::string_view> message = CheckWaveFormat(header)) {
    boxes().ShowMessage(
        QString::fromUtf8(message->data(), static_cast<qsizetype>(message->size())));
    return false;
  }

  PrepareView(header);
  return true;
}

void MainWindow::EnableRecordingCommands() {
  analyse_button_->setEnabled(true);
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  try {
    player_->Open();
  } catch (const NoAudioOutputError& error) {
    // Viewing and decoding need no sound: no box, only Play and Stop go.
    ReportNoSound(QString::fromUtf8(error.what()));
    return;
  }
  if (!no_sound_.isEmpty()) {
    // An output has appeared since (a sound server started): the player is usable again.
    no_sound_.clear();
    player_->set_auto_enable(true);
    player_->setToolTip(play_hint_);
  }
}

void MainWindow::ShowFormat(int channels, std::uint32_t sample_rate, int bits_per_sample) {
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kChannels),
                            QStringLiteral("Kanäle: ") + QString::number(channels));
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kSampleRate),
                            QStringLiteral("Abtastrate: ") + QString::number(sample_rate));
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kSampleSize),
                            QStringLiteral("Abtastgröße: ") + QString::number(bits_per_sample));
}

void MainWindow::PrepareView(const WaveHeader& header) {
  // Every recording in the accepted format gets a range the scroll bar takes, also one shorter
  // than the view or than the page size the previous recording left.
  const ScrollSettings settings =
      OpenScrollSettings(header.data_size, waveform_->width(), waveform_scroll_->width(),
                         waveform_scroll_->PageSize());
  waveform_scroll_->SetMin(settings.minimum);
  if (settings.page_size < waveform_scroll_->PageSize()) {
    waveform_scroll_->SetPageSize(settings.page_size);
  }
  waveform_scroll_->SetMax(settings.maximum);
  waveform_scroll_->SetPageSize(settings.page_size);
  waveform_scroll_->SetLargeChange(settings.large_change);

  ApplyViewSettings();
}

}  // namespace taperix::ui
