/*
 * Scans standard input and writes each program from a callback while the scan is still running.
 * RunLiveScan builds the input, the source and the scan in turn, steps the scan until it has no
 * more, then finishes it. The callback shares the counter, the channel name and the list of
 * problems with the function, which prints those problems only after the stream has ended and
 * derives the exit status from them.
 */
#include "cli/live_scan.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/audio_error.h"
#include "audio/stream_source.h"
#include "cli/byte_stream_file.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/scan_output.h"
#include "json/json_line.h"
#include "json/scan_json.h"
#include "scan/scan_file.h"
#include "scan/source_scan.h"

namespace taperix::cli {
namespace {

// The program's object of the file's line with the stream's fields in front: the object's text
// after its brace follows theirs.
std::string ProgramJsonLine(std::size_t number, const scan::ScannedProgram& scanned,
                            const std::string& channel) {
  std::string line =
      json::JsonText(json::Json{{"file", "-"}, {"program", number}, {"channel", channel}});
  // The comma replaces the first object's closing brace and substr(1) drops the second's opening
  // one, so {"a":1} and {"b":2} would join as {"a":1,"b":2}. Both texts must therefore be bare
  // objects with at least one member.
  line.back() = ',';
  line += std::string_view(json::FormatScanProgramJson(scanned)).substr(1);
  line += '\n';
  return line;
}

}  // namespace

int RunLiveScan(const SharedOptions& options, const tokens::TokenTables& tokens) {
  const std::string name(kStandardInputName);
  const OutputForm& form = options.form;
  std::size_t count = 0;
  std::vector<std::string> program_problems;
  std::string channel;
  scan::ScanFileResult result;
  try {
    ByteStreamFile input("-");
    std::optional<audio::StreamSource> source;
    if (options.raw) {
      source.emplace(input, name, *options.raw);
    } else {
      source.emplace(input, name);
    }
    const auto take = [&](scan::ScannedProgram scanned) {
      ++count;
      // Must come before either output form is written, since both take the text from scanned.
      if (form.ascii) scanned.text = scan::AsciiTextOf(scanned, tokens);
      if (form.json) {
        WriteOut(ProgramJsonLine(count, scanned, channel));
      } else {
        WriteOut(FormatScanProgramText(count, scanned, form.ShowsListing(), form.ShowsText()));
      }
      // Without the flush a program could wait in the buffer while the stream goes on.
      FlushOut();
      const format::Verdict verdict = format::VerdictOf(scanned.program);
      if (verdict != format::Verdict::kOk) {
        program_problems.push_back(name + ": program " + std::to_string(count) + ": " +
                                   std::string(format::ToString(verdict)) + ", " +
                                   std::to_string(scanned.not_ok) + " bytes not ok");
      }
    };
    // The channel is known once the scan has chosen it, before the first program is taken.
    scan::SourceScan scan(*source, options.channel, tokens, take);
    channel = scan.channel().Describe();
    while (scan.Step()) {
    }
    result = scan.Finish();
  } catch (const audio::AudioError& error) {
    // Programs taken before the error have already been written and flushed; only the closing
    // summary is skipped.
    PrintError(error.what());
    return kExitFailure;
  }
  int exit_status = kExitOk;
  // A cut stream gives this status even if every program in it was ok.
  if (result.truncated) {
    exit_status = kExitNoProgram;
    PrintError(name + ": the stream ended inside a frame; what it held was scanned");
  }
  if (count == 0) {
    exit_status = kExitNoProgram;
    PrintError(name + ": no program found");
  }
  if (!program_problems.empty()) exit_status = kExitNoProgram;
  for (const std::string& problem : program_problems) PrintError(problem);
  return exit_status;
}

}  // namespace taperix::cli
