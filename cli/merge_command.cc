/*
 * Scans the recordings in the order given, hands the scans together to MergeScans and writes the
 * one merged program as text or as a JSON line. Two kinds of trouble are kept apart. A recording
 * that cannot be read, or takes of different programs, end the run before any result is written.
 * With at least one take to work on, a short file, an empty recording, a lone take or a merged
 * program that is not ok still let the result out and turn the exit status to kExitNoProgram.
 */
#include "cli/merge_command.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "cli/command_options.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/merge_output.h"
#include "cli/progress_line.h"
#include "json/merge_json.h"
#include "merge/merged_scan.h"
#include "scan/scan_file.h"

namespace taperix::cli {

namespace {

// The exit statuses promised in the notes are set in RunMerge through kExitOk, kExitNoProgram and
// kExitFailure, so a change there has to be made here too.
const CommandHelp kMergeHelp = {
    .usage = "taperix-cli merge [OPTIONS] TAKE...",
    .description =
        "Merge takes of one program into one program: recordings of it saved twice, played\n"
        "twice, on other decks or at other speeds, each damaged somewhere else. Every program a\n"
        "recording holds is a take, so one recording of two saves will do. The takes are scanned\n"
        "as the scan command scans them and lined up by their codes, so lost steps, speeds and\n"
        "places in the recordings do not matter. Each step comes from the takes that read it ok,\n"
        "from the most confident of them. A step that ok takes read with different codes is\n"
        "disputed and shows every code read: it is never chosen silently. Takes of different\n"
        "programs are refused.\n"
        "\n"
        "The output: a line for each take (number, recording, program, verdict, start time,\n"
        "speed, bytes and how many are not ok), the merged program's heading line (verdict,\n"
        "parity sense, how the block ended, bytes, how many are not ok and disputed), a line for\n"
        "each break no take could fill, what the leading bytes mean, the listing in the scan\n"
        "command's format with the take each byte came from (its time is in that take's\n"
        "recording), then the program text.\n",
    .notes =
        "Exit status: 0 when the merged program is ok; 1 when it is damaged (a step disputed, or\n"
        "lost or not ok in every take) or cut off, when a recording held no program or was cut\n"
        "short, or when there was only one take; 2 for a usage error, a recording that could not\n"
        "be read, takes of different programs, or a token table that could not be loaded.\n"
        "Progress is shown on standard error when it is a terminal.\n"};

const OutputFormHelp kMergeForm = {
    .listing = "print the headings and listing only",
    .text = "print the headings and program text only",
    .ascii =
        "write the program text (also in --json) in pure 7-bit ASCII, in the FX-603P's "
        "spellings (Ascii.csv); encode reads it back",
    .json =
        "print one JSON object on one line: takes (take, recording, channel, program, rate, "
        "start_sample, start_seconds, speed, verdict, bytes, not_ok), main_take (the take "
        "the program's positions and speed are from), and program as scan --json writes "
        "one, each byte with take and take_step and, when disputed, codes"};

// "b.wav, program 2": a take as the user knows it.
std::string TakeName(const merge::ScannedTake& take) {
  // program_number already counts from 1 and is printed as it is, unlike the index k in RunMerge,
  // which needs one added.
  return take.recording + ", program " + std::to_string(take.program_number);
}

}  // namespace

int RunMerge(std::span<const std::string_view> args) {
  CommandOptions command(kMergeHelp);
  command.AddChannel(" in every recording");
  command.AddOutputForm(kMergeForm);
  command.AddTables();
  // A value from Start means the command is over already, and it is the exit status to return; the
  // operands and options below are read only when there is none.
  if (const std::optional<int> ended = command.Start(args, "TAKE")) return *ended;
  const std::vector<std::string>& files = command.operands();
  const audio::ChannelChoice channel = command.shared().channel;
  const OutputForm& form = command.shared().form;
  const tokens::TokenTables& tokens = command.tokens();

  // Every recording is read before anything is merged: a merge that silently left out a take
  // would look better founded than it is.
  int exit_status = kExitOk;
  std::vector<merge::NamedScan> recordings;
  bool unreadable = false;
  ProgressLine progress("scanning", isatty(STDERR_FILENO) != 0);
  for (const std::string& file : files) {
    progress.Start(file);
    try {
      // The entry is added after ScanFile has returned, so a scan that throws leaves nothing
      // behind in recordings.
      recordings.push_back(
          {file, scan::ScanFile(std::filesystem::path(file), channel, tokens,
                                [&](double share) { progress.Show(file, share); })});
      progress.Clear();
    } catch (const audio::AudioError& error) {
      // The line has to go before the message is printed, or the message would start behind the
      // progress text.
      progress.Clear();
      PrintError(error.what());
      unreadable = true;
      // Without this jump the code below would take recordings.back() for this file, though it is
      // the scan of an earlier one, or does not exist when the first file fails.
      continue;
    }
    const scan::ScanFileResult& result = recordings.back().result;
    if (result.truncated) {
      // The run goes on with what was read; from here on the status can only stay at
      // kExitNoProgram or give way to kExitFailure.
      exit_status = kExitNoProgram;
      PrintError(file + ": the file is cut short; what it holds was scanned");
    }
    if (result.programs.empty()) {
      exit_status = kExitNoProgram;
      PrintError(file + ": no program found");
    }
  }
  // Tested after the loop and not inside it, so that one run names every unreadable file.
  if (unreadable) return kExitFailure;

  merge::MergedScan merged;
  try {
    merged = merge::MergeScans(recordings, tokens);
  } catch (const merge::DifferentPrograms& refused) {
    // The takes are numbered as MergeScans numbers them; name them as the user knows them.
    std::vector<std::string> names;
    // Rebuilds the flat numbering, from 0, that take() and against() index: recordings in order,
    // and the programs of each in order. With two programs in a.wav and one in b.wav, index 1 is
    // "a.wav, program 2" and index 2 is "b.wav, program 1". A recording without programs adds no
    // name and so shifts nothing.
    for (const merge::NamedScan& recording : recordings) {
      for (std::size_t k = 0; k < recording.result.programs.size(); ++k) {
        names.push_back(recording.name + ", program " + std::to_string(k + 1));
      }
    }
    PrintError(names[refused.take()] + " is not a take of the program in " +
               names[refused.against()] + ": of the steps both read ok, " +
               std::to_string(refused.agreeing()) + " agree and " +
               std::to_string(refused.differing()) + " differ; takes of different programs " +
               "are not merged");
    return kExitFailure;
  } catch (const std::invalid_argument&) {
    return kExitNoProgram;  // no take at all; each recording has said so
  }

  // Replaces the text before the output form is chosen, so that JSON and plain text both get the
  // ASCII spellings.
  if (form.ascii) merged.program.text = scan::AsciiTextOf(merged.program, tokens);
  if (form.json) {
    WriteOut(json::FormatMergeJsonLine(merged));
  } else {
    WriteOut(FormatMergeText(merged, form.ShowsListing(), form.ShowsText()));
  }
  // A lone take has been written out by now and is reported afterwards. Calling front() needs one
  // take at least; the case of none has left through the invalid_argument handler above.
  if (merged.takes.size() < 2) {
    exit_status = kExitNoProgram;
    PrintError("only one take (" + TakeName(merged.takes.front()) +
               "): there is nothing to merge it with");
  }
  // Only the merged program is judged here, not the takes: two damaged takes that fill each
  // other's gaps can still end with kExitOk.
  const format::Verdict verdict = format::VerdictOf(merged.program.program);
  if (verdict != format::Verdict::kOk) {
    exit_status = kExitNoProgram;
    PrintError("merged program: " + std::string(format::ToString(verdict)) + ", " +
               std::to_string(merged.program.not_ok) + " bytes not ok");
  }
  return exit_status;
}

}  // namespace taperix::cli
