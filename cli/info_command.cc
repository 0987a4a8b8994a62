/*
 * Prints the header fields of each file given. RunInfo checks the command line and hands the files
 * to RunBatch with InfoOf as the work for one file; InfoOf reads the header, puts the formatted
 * fields in the report's body and any trouble in its problems and exit status.
 */
#include "cli/info_command.h"

#include <string>

#include "cli/batch_runner.h"
#include "cli/command_options.h"
#include "cli/exit_status.h"
#include "cli/file_problem.h"
#include "cli/header_fields.h"
#include "wave/wave_header.h"

namespace taperix::cli {

namespace {

const CommandHelp kInfoHelp = {
    .usage = "taperix-cli info [OPTIONS] FILE...",
    .description =
        "Print the header fields of each recording as the reader takes them from the file,\n"
        "one 'Name: value' line each, in the order of the header record. Tags are shown in\n"
        "double quotes with any byte outside printable ASCII written as \\xNN. Status is 0\n"
        "when all fields were read and 2 when the header could not be read in full (the file\n"
        "is too short or unreadable); then the fields after the failure show as 0 or \"\".\n"
        "With several files, each block starts with a '==> FILE <==' line.\n",
    .notes = "Exit status: 0 when every header was read in full, 2 otherwise.\n"};

// Tags go through VisibleTag because they may hold control bytes or quotes that would upset the
// 'Name: value' lines.
std::string FormatHeader(const wave::WaveHeader& header) {
  std::string text;
  for (const HeaderField& field : HeaderFields(header)) {
    text += field.name;
    text += ": ";
    text += field.is_tag ? VisibleTag(field.tag) : std::to_string(field.number);
    text += '\n';
  }
  return text;
}

// A file that is not there gives only its message; a header read in part gives its fields and
// then the message.
FileReport InfoOf(std::string_view file) {
  FileReport report;
  const wave::WaveHeader header = wave::ReadWaveHeader(std::filesystem::path(file));
  if (header.status != wave::HeaderStatus::kOk) {
    // Set for every status but kOk, so a header read in part still counts as a failure although
    // its fields are printed below.
    report.exit_status = kExitFailure;
    report.problems.push_back(std::string(file) + ": " +
                              DescribeUnreadableRecording(file, header.status));
    if (header.status == wave::HeaderStatus::kNoFile) {
      // Returning here leaves the body empty, as there are no fields worth showing.
      report.shown = false;
      return report;
    }
  }
  report.body.Append(FormatHeader(header));
  return report;
}

}  // namespace

int RunInfo(std::span<const std::string_view> args) {
  CommandOptions command(kInfoHelp);
  command.AddJobs("read");
  // A false result ends the command with success before the operands are checked, so a missing
  // FILE is no error in that case.
  if (!command.Read(args)) return kExitOk;
  // A missing FILE is told before a bad --jobs, as info has always done.
  if (command.operands().empty()) throw UsageError("no FILE given");
  command.CheckGroups();
  // The callback ignores the progress argument, since reading one header has no steps to report.
  return RunBatch(command.operands(), command.Batch({}),
                  [](std::string_view file, const FileProgress&) { return InfoOf(file); });
}

}  // namespace taperix::cli
