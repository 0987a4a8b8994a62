/*
 * Finds the programs on recordings and reports them file by file. RunScan parses the options and
 * then either hands standard input to RunLiveScan or lets RunBatch call ScanOne for each file.
 * Inside ScanOne the scan drives the work: it calls back with one program at a time, whose output
 * goes straight into the report's body, and what is known about the file as a whole is added once
 * the scan has returned. The finished report carries the output, the messages and the file's exit
 * status back to the batch.
 */
#include "cli/scan_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "audio/stream_source.h"
#include "cli/batch_runner.h"
#include "cli/byte_stream_file.h"
#include "cli/command_options.h"
#include "cli/exit_status.h"
#include "cli/live_scan.h"
#include "cli/output_spool.h"
#include "cli/scan_output.h"
#include "json/scan_json.h"
#include "scan/scan_file.h"

namespace taperix::cli {

namespace {

// The exit statuses in the notes are those ScanOne puts into its report, so the two have to be
// changed together.
const CommandHelp kScanHelp = {
    .usage =
        "taperix-cli scan [OPTIONS] FILE...\n"
        "taperix-cli scan [OPTIONS] -",
    .description =
        "Find every program on recordings of any format libsndfile reads (WAV of any sample\n"
        "format, FLAC, AIFF, OGG; 8 to 192 kHz; any number of channels) with the decoder built\n"
        "for real tapes: any speed from 0.8 to 1.2, wow, noise, hum, DC offset, either polarity.\n"
        "For each program: a heading line (number, verdict, start time, speed, parity sense,\n"
        "how the block ended, how many bytes and how many of them are not ok), a line for each\n"
        "break inside it, what the leading bytes mean, the listing in the analyse command's\n"
        "format with two more columns (the byte's start time in seconds and its status when it\n"
        "is not ok: parity, frame, weak or lost), then the program text. The verdict is ok for\n"
        "a program that ended at its end marker with every byte ok, damaged when a byte is not\n"
        "ok or lost, cut off when the signal was lost before its end.\n"
        "\n"
        "With - the recording comes on standard input as it is made, a WAV stream (arecord -f\n"
        "S16_LE -r 44100 - | taperix-cli scan -) or raw samples with --raw (parec | taperix-cli\n"
        "scan --raw 44100,s16,2 -), and is read until the stream ends; each program is printed\n"
        "as soon as its block has ended.\n",
    .notes =
        "Positions count frames of the original file (one sample per channel) from 0. With\n"
        "several files, each file's output starts with a '==> FILE <==' line (not with --json).\n"
        "Progress is shown on standard error when it is a terminal.\n"
        "\n"
        "Standard input (-) is scanned alone, not with other files. The data size in a WAV\n"
        "stream's header is not believed (a writer into a pipe cannot know it): the samples are\n"
        "read to the end of the stream. With --channel auto (the default) a stream is listened\n"
        "to only until a channel carries a clear signal in the tones' band for a second (at most\n"
        "30 seconds); what was heard is kept and scanned from its start. With --json each\n"
        "program is one object on its own line: file (\"-\"), program (its number from 1),\n"
        "channel, then the fields of a program in a file's object.\n"
        "\n"
        "Exit status: 0 when every file held at least one program and every program is ok; 1\n"
        "when a file held no program, a program is damaged or cut off, or a file was cut short;\n"
        "2 for a usage error, a file that could not be read, or a token table that could not be\n"
        "loaded.\n"};

const OutputFormHelp kScanForm = {
    .listing = "print the headings and listings only",
    .text = "print the headings and program texts only",
    .ascii =
        "write the program texts (also in --json) in pure 7-bit ASCII, in the FX-603P's "
        "spellings (Ascii.csv); encode reads them back",
    .json =
        "print one JSON object per file, one per line: file, format, channel, truncated, and "
        "programs with start_sample, end_sample, speed, parity, status, verdict, breaks "
        "(first_step, steps, count_known), text and bytes (step, code, first_sample, "
        "last_sample, confidence, status, token); on standard input (-) one object per "
        "program, one per line, as each is found"};

// Writes each program's output as soon as the scan finds it and keeps nothing else of it, so
// that the memory a file needs does not grow with the number of its programs.
FileReport ScanOne(std::string_view file, const SharedOptions& options, const tokens::TokenTables& tokens,
                   const FileProgress& progress) {
  // Everything that changes during a scan lives in this report and the locals below; the options
  // and token tables come in as const. Calls for different files therefore share no state of this
  // function's own.
  FileReport report;
  const std::string name(file);
  const OutputForm& form = options.form;
  std::size_t count = 0;
  // Held apart from report.problems so that the messages about the file as a whole, which are
  // known only after the scan, can be put before those about its programs.
  std::vector<std::string> program_problems;
  // Called by the scan for each program it finds. The program is taken by value, so its text can
  // be replaced below without touching the scan's own data.
  const auto take = [&](scan::ScannedProgram scanned) {
    // Counted before use, so the first program is number 1 in the heading and in the messages.
    ++count;
    if (form.ascii) scanned.text = scan::AsciiTextOf(scanned, tokens);
    if (form.json) {
      // The comma goes before every program but the first, since nobody knows yet whether another
      // will follow. Three programs give P1,P2,P3 with no comma left over at the end.
      if (count > 1) report.body.Append(",");
      report.body.Append(json::FormatScanProgramJson(scanned));
    } else {
      report.body.Append(
          FormatScanProgramText(count, scanned, form.ShowsListing(), form.ShowsText()));
    }
    const format::Verdict verdict = format::VerdictOf(scanned.program);
    if (verdict != format::Verdict::kOk) {
      // Only a note is taken here; the exit status is set after the scan, when it is clear that
      // the file could be read to its end.
      program_problems.push_back(name + ": program " + std::to_string(count) + ": " +
                                 std::string(format::ToString(verdict)) + ", " +
                                 std::to_string(scanned.not_ok) + " bytes not ok");
    }
  };
  scan::ScanFileResult result;
  try {
    // With --raw the file's bytes go through the same kind of stream source that takes a sample
    // layout from the option, for instance 44100,s16,2, instead of being opened as a sound file.
    // Both ways get the same callback and progress function, so all that follows is the same for
    // either.
    if (options.raw) {
      ByteStreamFile input(file);
      audio::StreamSource source(input, name, *options.raw);
      result = scan::ScanSourceInto(source, options.channel, tokens, take, progress);
    } else {
      result =
          scan::ScanFileInto(std::filesystem::path(file), options.channel, tokens, take, progress);
    }
    // The head needs the scan's result, so it is made last although it stands first in the output;
    // that is why it has a field of its own beside the body. The tail closes the object after the
    // last program, and a file without programs gets both as well.
    if (form.json) {
      report.head = json::FormatScanJsonHead(file, result);
      report.body.Append(json::kScanJsonTail);
    }
  } catch (const audio::AudioError& error) {
    // Programs found before the error may already be in the body. Setting shown to false marks
    // that partial output as not to be shown, and the assignment to problems leaves the error as
    // the file's one message.
    report.exit_status = kExitFailure;
    report.shown = false;
    report.problems = {error.what()};
    return report;
  }
  if (result.truncated) {
    report.exit_status = kExitNoProgram;
    report.problems.push_back(name + ": the file is cut short; what it holds was scanned");
  }
  // Tested on its own and not as an alternative to the cut short case: a file can be both, and
  // then gets both messages.
  if (count == 0) {
    report.exit_status = kExitNoProgram;
    report.problems.push_back(name + ": no program found");
  }
  // One program that is not ok is enough to change the status for the whole file, however many
  // others are ok.
  if (!program_problems.empty()) report.exit_status = kExitNoProgram;
  for (std::string& problem : program_problems) report.problems.push_back(std::move(problem));
  return report;
}

}  // namespace

int RunScan(std::span<const std::string_view> args) {
  CommandOptions command(kScanHelp);
  command.AddChannel("");
  command.AddOutputForm(kScanForm);
  command.AddRawInput();
  command.AddTables();
  command.AddJobs("scan");
  // Covers the runs that end while the options are handled; the value is then the exit status.
  if (const std::optional<int> ended = command.Start(args, "FILE")) return *ended;

  const std::vector<std::string>& files = command.operands();
  // The dash is looked for at any place among the operands, so "a.wav -" is refused just as "-
  // a.wav" is, before any recording is opened. By itself it leaves the batch aside, and
  // RunLiveScan gets the options and tables directly.
  if (std::find(files.begin(), files.end(), "-") != files.end()) {
    if (files.size() > 1) throw UsageError("- (standard input) is scanned alone, not with files");
    return RunLiveScan(command.shared(), command.tokens());
  }

  // The function given to the batch holds command by reference, so it may run only while RunScan
  // has not yet returned.
  return RunBatch(files, command.Batch("scanning"),
                  [&](std::string_view file, const FileProgress& progress) {
                    return ScanOne(file, command.shared(), command.tokens(), progress);
                  });
}

}  // namespace taperix::cli
