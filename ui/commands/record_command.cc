// "Aufnehmen": a take from the chosen input, written to a file of the session's take folder as it
// comes and scanned on the job runner as it comes (a pushed source under the block-at-a-time
// scan). Each program is put into the document as soon as the scan hands it over; when the take
// ends, the job converts it for the view as Import does and the take becomes the recording.
#include <QMetaObject>

#include "audio/audio_file.h"
#include "audio/channel_choice.h"
#include "audio/convert_to_native.h"
#include "audio/native_wave_file.h"
#include "scan/scan_file.h"
#include "scan/source_scan.h"
#include "ui/app_title.h"
#include "ui/commands/commands.h"
#include "ui/listed_program.h"
#include "ui/live_input.h"

namespace taperix::ui {

void Commands::StartRecording(const QAudioDevice& device) {
  if (jobs_.Running() || Recording()) return;
  if (!take_folder_.isValid()) {
    throw std::runtime_error("Kein Ordner für Aufnahmen: " +
                             take_folder_.errorString().toStdString());
  }
  const QString take_name =
      take_folder_.filePath(QStringLiteral("Aufnahme %1.wav").arg(++takes_recorded_));
  const std::filesystem::path take_file = ToPath(take_name);
  // Throws before the document changes when the device cannot be opened.
  live_ = std::make_unique<LiveInput>(device, take_file, this);
  connect(live_.get(), &LiveInput::level, this,
          [this](const LiveLevel& level) { document_.SetLiveLevel(level); });
  connect(live_.get(), &LiveInput::ended, this, &Commands::OnTakeEnded);

  // The take is the recording from now on; its samples reach the view when it ends.
  document_.ReplaceRecording(take_name, wave::WaveHeader{}, nullptr);
  document_.SetRecordingLive(true);
  const QString recording_status = QStringLiteral("Aufnahme von %1 …").arg(live_->device_name());
  ShowStatus(recording_status);

  const std::shared_ptr<audio::PushedFrameSource> source = live_->source();
  const tokens::TokenTables* tokens = &document_.token_tables();  // read-only while any job runs
  const double rate = live_->sample_rate();
  const int revision = document_.recording_revision();
  jobs_.Start(QStringLiteral("Aufnahme"), [=, this](JobRunner::Progress& progress) {
    std::vector<scan::ScannedProgram> found;
    // No cancel flag: the take ends by its source, which Stop (and Esc) closes.
    scan::SourceScan live_scan(
        *source, audio::ChannelChoice::Auto(), *tokens, [&](scan::ScannedProgram program) {
          ListedProgram listed = ListScannedProgram(program, static_cast<int>(found.size()) + 1,
                                                    rate, audio::kNativeSampleRate, *tokens);
          // Not yet in the view: the take's samples come when it ends.
          for (ListedByte& byte : listed.bytes) byte.in_view = false;
          QMetaObject::invokeMethod(
              this,
              [this, revision, listed = std::move(listed)]() mutable {
                if (revision == document_.recording_revision()) {
                  document_.AppendLiveProgram(std::move(listed));
                }
              },
              Qt::QueuedConnection);
          found.push_back(std::move(program));
        });
    // Between blocks, the program being read: how far it has come, in the status bar.
    std::size_t shown_bytes = 0;
    while (live_scan.Step()) {
      const scan::ProgramSoFar so_far = live_scan.program_so_far();
      if (so_far.codes.size() == shown_bytes) continue;
      shown_bytes = so_far.codes.size();
      const QString text =
          so_far.codes.empty()
              ? recording_status
              : QStringLiteral("Programm ab %1 s wird gelesen: bisher %2 Bytes")
                    .arg(QString::number(so_far.start_seconds, 'f', 1)
                             .replace(QLatin1Char('.'), QLatin1Char(',')))
                    .arg(so_far.codes.size());
      QMetaObject::invokeMethod(
          this,
          [this, revision, text] {
            if (revision == document_.recording_revision() && document_.recording_live()) {
              ShowStatus(text);
            }
          },
          Qt::QueuedConnection);
    }
    scan::ScanFileResult scan = live_scan.Finish();
    scan.programs = std::move(found);

    // The take file is whole once the source has ended.
    audio::AudioFile file(take_file);
    scan.format = file.format();
    std::optional<audio::NativeRecording> native = audio::ConvertToNative(
        file, audio::ChannelChoice::Auto(), [&progress](std::uint64_t done, std::uint64_t total) {
          progress.Report(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0);
          return !progress.Cancelled();
        });
    std::shared_ptr<ImportedRecording> imported;
    std::vector<ListedProgram> programs;
    ScanTakes takes;
    if (native) {
      imported = std::make_shared<ImportedRecording>();
      imported->wave_bytes = audio::MakeNativeWaveFile(native->samples);
      imported->original = native->original;
      imported->channel = native->channel.Describe();
      programs = ListScannedPrograms(scan, audio::kNativeSampleRate, *tokens);
      takes.recordings.push_back({take_file.string(), std::move(scan)});
    }
    return JobRunner::Finish([this, revision, take_name, imported, programs = std::move(programs),
                              takes = std::move(takes)]() mutable {
      if (!StillWanted(revision)) return;
      if (!imported) {
        ShowStatus(QStringLiteral("Aufnahme abgebrochen"));
        return;
      }
      const std::size_t count = programs.size();
      const wave::WaveHeader header = wave::ReadWaveHeader(std::span<const std::uint8_t>(imported->wave_bytes));
      document_.ReplaceRecording(take_name, header, imported);
      document_.ReplacePrograms(ProgramSource::kScan, std::move(programs), std::move(takes));
      document_.MarkRecordingAsTake();
      emit recordingReady();
      ShowStatus(QStringLiteral("Aufnahme beendet: %1 Programm(e)").arg(count));
    });
  });
}

void Commands::StopRecording() {
  if (live_) live_->Stop();
}

void Commands::OnTakeEnded(bool device_lost) {
  document_.SetRecordingLive(false);
  if (device_lost) {
    boxes_.ShowMessage(
        QStringLiteral("Das Aufnahmegerät \"%1\" ist nicht mehr da. Die Aufnahme bis hierher "
                       "bleibt erhalten und wird ausgewertet.")
            .arg(live_->device_name()));
  }
  // Not destroyed inside its own signal.
  live_.release()->deleteLater();
}

}  // namespace taperix::ui
