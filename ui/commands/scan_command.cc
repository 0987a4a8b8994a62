// Scan: the robust decoder over the recording's original samples in the background; the programs
// it finds go into the document, with the scan as the first take for
// "Weitere Aufnahme hinzufügen …".
#include "audio/channel_choice.h"
#include "scan/scan_file.h"
#include "ui/channel_choice_box.h"
#include "ui/commands/commands.h"
#include "ui/listed_program.h"

namespace taperix::ui {

void Commands::ScanRecording() {
  if (jobs_.Running() || document_.recording_path().isEmpty()) return;
  const std::filesystem::path file_name = document_.recording_file();
  const audio::ChannelChoice choice = channel_.Selected();
  const tokens::TokenTables* tokens = &document_.token_tables();  // read-only while any job runs
  const double view_rate = document_.header().sample_rate;
  const int revision = document_.recording_revision();
  jobs_.Start(QStringLiteral("Scan"), [=, this](JobRunner::Progress& progress) {
    scan::ScanFileResult scan = scan::ScanFile(
        file_name, choice, *tokens, [&progress](double done) { progress.Report(done); },
        progress.cancel_flag());
    const bool cancelled = scan.cancelled;
    std::vector<ListedProgram> programs;
    if (!cancelled) programs = ListScannedPrograms(scan, view_rate, *tokens);
    ScanTakes takes;
    takes.channel = choice;
    if (!cancelled) takes.recordings.push_back({file_name.string(), std::move(scan)});
    return JobRunner::Finish([this, revision, cancelled, programs = std::move(programs),
                              takes = std::move(takes)]() mutable {
      if (!StillWanted(revision)) return;
      if (cancelled) {
        ShowStatus(QStringLiteral("Scan abgebrochen"));
        return;
      }
      document_.ReplacePrograms(ProgramSource::kScan, std::move(programs), std::move(takes));
    });
  });
}

}  // namespace taperix::ui
