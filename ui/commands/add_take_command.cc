// "Weitere Aufnahme hinzufügen …": another recording of the program a scan showed (saved twice,
// played twice, on another deck) is scanned in the background with the first scan's channel
// choice, and every take the document holds is merged into one program. Takes of different
// programs are refused, and the document keeps what it showed.
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "merge/merged_scan.h"
#include "scan/scan_file.h"
#include "ui/app_title.h"
#include "ui/commands/commands.h"
#include "ui/listed_merge.h"

namespace taperix::ui {

namespace {

// Why the takes were not merged, in the window's words. The takes are numbered as MergeScans
// numbers them: each recording's programs in turn.
std::string DifferentProgramsMessage(const merge::DifferentPrograms& refused,
                                     std::span<const merge::NamedScan> recordings) {
  std::vector<QString> names;  // "Programm 2 aus „b.wav“"
  for (const merge::NamedScan& recording : recordings) {
    for (std::size_t k = 0; k < recording.result.programs.size(); ++k) {
      names.push_back(QStringLiteral("Programm %1 aus „").arg(k + 1) +
                      RecordingName(recording.name) + QStringLiteral("“"));
    }
  }
  // The merge is built on the take with the most ok steps, which may be the one just added; the
  // user asked about the new recording, so the message names it as the one that does not fit.
  std::size_t odd = refused.take();
  std::size_t against = refused.against();
  const std::size_t first_added = names.size() - recordings.back().result.programs.size();
  if (odd < first_added && against >= first_added) std::swap(odd, against);
  return (QStringLiteral("Die Aufnahmen enthalten verschiedene Programme: ") + names[odd] +
          QStringLiteral(" ist keine Aufnahme von ") + names[against] +
          QStringLiteral(" (%1 Schritte gleich, %2 verschieden). Die Aufnahme wurde nicht "
                         "hinzugefügt.")
              .arg(refused.agreeing())
              .arg(refused.differing()))
      .toStdString();
}

}  // namespace

void Commands::AddTake() {
  if (!CanAddTake()) return;
  if (const std::optional<QString> chosen = ChooseAnyRecording()) AddTakeFile(*chosen);
}

bool Commands::CanAddTake() const { return !jobs_.Running() && document_.AcceptsAnotherTake(); }

bool Commands::AddTakeFile(const QString& file_name) {
  if (!CanAddTake()) return false;
  // The worker merges copies: the document keeps its takes until the merge has succeeded.
  ScanTakes takes = document_.takes();
  takes.merged.reset();
  const std::filesystem::path path = ToPath(file_name);
  const tokens::TokenTables* tokens = &document_.token_tables();  // read-only while any job runs
  const double view_rate = document_.header().sample_rate;
  const int revision = document_.recording_revision();
  return jobs_.Start(QStringLiteral("Scan"), [=, this, takes = std::move(takes)](
                                                 JobRunner::Progress& progress) mutable {
    scan::ScanFileResult scan = scan::ScanFile(
        path, takes.channel, *tokens, [&progress](double done) { progress.Report(done); },
        progress.cancel_flag());
    if (scan.cancelled) {
      return JobRunner::Finish([this, revision] {
        if (StillWanted(revision)) ShowStatus(QStringLiteral("Scan abgebrochen"));
      });
    }
    if (scan.programs.empty()) {
      throw std::runtime_error((QStringLiteral("In „") + RecordingName(file_name.toStdString()) +
                                QStringLiteral("“ wurde kein Programm gefunden. Die Aufnahme "
                                               "wurde nicht hinzugefügt."))
                                   .toStdString());
    }
    takes.recordings.push_back({file_name.toStdString(), std::move(scan)});
    try {
      takes.merged = merge::MergeScans(takes.recordings, *tokens);
    } catch (const merge::DifferentPrograms& refused) {
      throw std::runtime_error(DifferentProgramsMessage(refused, takes.recordings));
    }
    // The view shows the first recording: only its takes' bytes can be marked there.
    const std::size_t shown_takes = takes.recordings.front().result.programs.size();
    std::vector<ListedProgram> programs;
    programs.push_back(ListMergedProgram(*takes.merged, shown_takes, view_rate, *tokens));
    return JobRunner::Finish(
        [this, revision, programs = std::move(programs), takes = std::move(takes)]() mutable {
          if (!StillWanted(revision)) return;
          document_.ReplacePrograms(ProgramSource::kScan, std::move(programs), std::move(takes));
        });
  });
}

}  // namespace taperix::ui
