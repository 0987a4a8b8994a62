// The Open command: choose a recording, show its format, and prepare the view, Analyse and
// playback for it.
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include "ui/app_title.h"
#include "ui/media_player.h"
#include "ui/open_dialog.h"
#include "ui/scroll_bar.h"
#include "ui/status_bar.h"
#include "ui/tform1.h"
#include "ui/view_geometry.h"
#include "ui/wave_image.h"
#include "wave/format_check.h"

namespace taperix::ui {

namespace {

constexpr int kChannelsPanel = 0;
constexpr int kSampleRatePanel = 1;
constexpr int kSampleSizePanel = 2;

}  // namespace

void TForm1::Button1Click() {
  // Both are set afresh on every run; the current directory may have changed since.
  OpenDialog1.SetInitialDir(QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/wav")));
  OpenDialog1.SetFilter(QStringLiteral("Wavedateien (*.wav)|*.WAV|alle Dateien (*.*)|*.*"));

  if (OpenDialog1.Execute() && !OpenChosenRecording()) return;

  SpeedButton3->setEnabled(true);
  MediaPlayer1->set_device_type(MediaPlayer::DeviceType::kWaveAudio);
  MediaPlayer1->Open();
}

bool TForm1::OpenChosenRecording() {
  const QString file_name = OpenDialog1.FileName();
  RichEdit1->clear();
  Memo2->clear();
  setWindowTitle(QStringLiteral("Taperix ") + file_name);

  wave_header = ReadWaveHeader(ToPath(file_name));
  if (wave_header.status != HeaderStatus::kOk) return true;

  StatusBar1->SetPanelText(kChannelsPanel,
                           QStringLiteral("Kanäle: ") + QString::number(wave_header.channels));
  StatusBar1->SetPanelText(kSampleRatePanel,
                           QStringLiteral("Abtastrate: ") + QString::number(wave_header.sample_rate));
  StatusBar1->SetPanelText(kSampleSizePanel, QStringLiteral("Abtastgröße: ") +
                                                 QString::number(wave_header.bits_per_sample));
  QCoreApplication::processEvents();

  if (const std::optional<std::string_view> message = CheckWaveFormat(wave_header)) {
    boxes().ShowMessage(
        QString::fromUtf8(message->data(), static_cast<qsizetype>(message->size())));
    return false;
  }

  // Every recording in the accepted format gets a range the scroll bar takes, also one shorter
  // than the view or than the page size the previous recording left.
  const ScrollSettings settings = OpenScrollSettings(wave_header.data_size, Image1->width(),
                                                     ScrollBar1->width(), ScrollBar1->PageSize());
  ScrollBar1->SetMin(settings.minimum);
  if (settings.page_size < ScrollBar1->PageSize()) ScrollBar1->SetPageSize(settings.page_size);
  ScrollBar1->SetMax(settings.maximum);
  ScrollBar1->SetPageSize(settings.page_size);
  ScrollBar1->SetLargeChange(settings.large_change);

  TriggerChange();
  QCoreApplication::processEvents();
  return true;
}

}  // namespace taperix::ui
