#include "ui/views/status_view.h"

#include <cstdint>

namespace taperix::ui {

namespace {

// "Zeit: 1.234 s", for a merged program's byte its time in its own take, "Aufn. 2: 1.234 s"
// (the panel is narrow), then whether it is not ok.
QString TimeStatus(const ListedByte& byte) {
  const QString label = byte.take.isEmpty() ? QStringLiteral("Zeit") : byte.take;
  return label + QStringLiteral(": %1 s").arg(byte.seconds, 0, 'f', 3) +
         (byte.ok ? QString() : QStringLiteral(" (nicht ok)"));
}

}  // namespace

StatusView::StatusView(const Document& document, const JobRunner& jobs, QWidget* parent)
    : StatusBar(parent), document_(document) {
  setObjectName(QStringLiteral("status_bar"));

  connect(&document_, &Document::recordingChanged, this, [this] { ShowRecording(); });
  connect(&document_, &Document::programsChanged, this, [this] { ShowPrograms(); });
  connect(&document_, &Document::currentProgramChanged, this, [this] { ShowCurrentProgram(); });
  connect(&document_, &Document::selectionChanged, this, [this] { ShowSelection(); });
  // Long work reports how far it got; a job that failed leaves no progress behind.
  connect(&jobs, &JobRunner::progress, this, [this](const QString& name, int percent) {
    if (!name.isEmpty())
      Show(StatusPanel::kSelection, QStringLiteral("%1: %2 %").arg(name).arg(percent));
  });
  connect(&jobs, &JobRunner::failed, this, [this] { Show(StatusPanel::kSelection, QString()); });
}

void StatusView::Show(StatusPanel panel, const QString& text) {
  SetPanelText(PanelIndex(panel), text);
}

void StatusView::ShowViewSettings(int trigger, int zoom) {
  Show(StatusPanel::kTrigger, QStringLiteral("Trigger : ") + QString::number(trigger));
  Show(StatusPanel::kZoom, QStringLiteral("Zoom : ") + QString::number(zoom) + QStringLiteral("x"));
}

void StatusView::ShowRecording() {
  int channels = 0;
  std::uint32_t sample_rate = 0;
  int bits_per_sample = 0;
  if (const auto& imported = document_.imported()) {
    // What the user chose, not the native form it was converted to.
    channels = imported->original.channels;
    sample_rate = imported->original.sample_rate;
    bits_per_sample = imported->original.bits_per_sample.value_or(0);
  } else if (document_.header().status == wave::HeaderStatus::kOk) {
    channels = document_.header().channels;
    sample_rate = document_.header().sample_rate;
    bits_per_sample = document_.header().bits_per_sample;
  } else {
    return;  // a header that could not be read leaves the last format
  }
  Show(StatusPanel::kChannels, QStringLiteral("Kanäle: ") + QString::number(channels));
  Show(StatusPanel::kSampleRate, QStringLiteral("Abtastrate: ") + QString::number(sample_rate));
  Show(StatusPanel::kSampleSize,
       QStringLiteral("Abtastgröße: ") + QString::number(bits_per_sample));
  if (const auto& imported = document_.imported()) {
    Show(StatusPanel::kSelection,
         QStringLiteral("Kanal: %1").arg(QString::fromStdString(imported->channel)));
  }
}

void StatusView::ShowPrograms() {
  if (document_.source() == ProgramSource::kScan && document_.programs().empty()) {
    Show(StatusPanel::kSelection, QStringLiteral("Scan: kein Programm"));
  }
}

void StatusView::ShowCurrentProgram() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program != nullptr && document_.source() == ProgramSource::kScan) {
    Show(StatusPanel::kSelection, QStringLiteral("%1 nicht ok").arg(program->not_ok));
  }
}

void StatusView::ShowSelection() {
  if (const ListedByte* byte = document_.SelectedByte()) {
    Show(StatusPanel::kSelection, TimeStatus(*byte));
  }
}

}  // namespace taperix::ui
