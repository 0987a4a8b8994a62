// Import: any recording the audio reader reads, converted in memory to the native form and shown
// as the Open command shows a native one; and the files dropped or named on the command line.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <optional>

#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "audio/convert_to_native.h"
#include "audio/native_wave_file.h"
#include "ui/app_title.h"
#include "ui/main_window.h"
#include "ui/status_panel.h"
#include "ui/widgets/media_player.h"
#include "ui/widgets/status_bar.h"
#include "wave/format_check.h"

namespace taperix::ui {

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

void MainWindow::ImportRecording() {
  if (importing_ || ScanRunning()) return;
  open_dialog_.SetInitialDir(
      QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")));
  open_dialog_.SetFilter(QStringLiteral(
      "Audiodateien (*.wav *.flac *.ogg *.aiff *.aif *.au *.w64 *.caf)|"
      "*.wav;*.WAV;*.flac;*.FLAC;*.ogg;*.OGG;*.aiff;*.AIFF;*.aif;*.AIF;*.au;*.w64;*.caf|"
      "alle Dateien (*.*)|*.*"));
  if (const std::optional<QString> chosen = open_dialog_.Execute()) ImportFile(*chosen);
}

bool MainWindow::ImportFile(const QString& file_name) {
  if (importing_ || ScanRunning()) return false;
  // A file the reader refuses throws here, before anything on screen changed.
  audio::AudioFile file(ToPath(file_name));
  UpdateChannelChoice(file.format().channels);

  importing_ = true;
  cancel_ = false;
  struct ImportEnds {
    bool& flag;
    ~ImportEnds() { flag = false; }
  } ends{importing_};
  const auto progress = [this](std::uint64_t done, std::uint64_t total) {
    const int percent = total > 0 ? static_cast<int>(100 * done / total) : 0;
    ShowStatus(QStringLiteral("Import: %1 %").arg(percent));
    // The window stays responsive: Esc sets cancel_.
    QCoreApplication::processEvents();
    return !cancel_.load();
  };
  std::optional<audio::NativeRecording> native =
      audio::ConvertToNative(file, SelectedChannel(), progress);
  if (!native) {
    ShowStatus(QStringLiteral("Import abgebrochen"));
    return false;
  }

  ImportedRecording imported;
  imported.wave_bytes = audio::MakeNativeWaveFile(native->samples);
  imported.original = native->original;
  imported.channel = native->channel.Describe();

  session_.set_recording_path(file_name);
  session_.set_imported(std::move(imported));
  scan_.reset();
  ForgetDecodedBytes();
  program_list_->clear();
  program_list_->hide();
  program_text_view_->clear();
  listing_view_->clear();
  setWindowTitle(QStringLiteral("Taperix ") + file_name);
  session_.header() =
      ReadWaveHeader(std::span<const std::uint8_t>(session_.imported()->wave_bytes));

  const audio::AudioFormat& original = session_.imported()->original;
  ShowFormat(original.channels, original.sample_rate, original.bits_per_sample.value_or(0));
  ShowStatus(QStringLiteral("Kanal: %1").arg(QString::fromStdString(session_.imported()->channel)));
  PrepareView(session_.header());

  analyse_button_->setEnabled(true);
  player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  player_->Open();
  return true;
}

void MainWindow::OpenFile(const QString& file_name) {
  const WaveHeader header = ReadWaveHeader(ToPath(file_name));
  if (header.status == HeaderStatus::kOk && !CheckWaveFormat(header)) {
    // The Open command's steps for a confirmed choice, without its dialog.
    session_.set_recording_path(file_name);
    if (!OpenChosenRecording()) return;
    analyse_button_->setEnabled(true);
    player_->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
    player_->Open();
    return;
  }
  ImportFile(file_name);
}

void MainWindow::UpdateChannelChoice(int channels) { channel_choice_->setVisible(channels > 1); }

void MainWindow::ShowStatus(const QString& text) {
  status_bar_->SetPanelText(PanelIndex(StatusPanel::kSelection), text);
}

}  // namespace taperix::ui
