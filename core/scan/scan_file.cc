/*
 * Drives a SourceScan step by step to its end or until cancelled, and puts decoded programs into
 * the form shown to the user. ScanSourceInto hands programs to the caller's sink, while ScanSource
 * supplies a sink of its own that collects them into the result.
 */
#include "scan/scan_file.h"

#include <utility>

#include "scan/source_scan.h"
#include "tokens/program_presentation.h"

namespace taperix::scan {

ScannedProgram DescribeProgram(format::DecodedProgram program, double sample_rate,
                               const tokens::TokenTables& tokens) {
  ScannedProgram scanned;
  scanned.sample_rate = sample_rate;
  // Sample numbers become seconds: 88200 at a rate of 44100 is 2 s.
  scanned.start_seconds = static_cast<double>(program.lead_in_first) / sample_rate;
  scanned.end_seconds = static_cast<double>(program.data_last) / sample_rate;
  tokens::ProgramPresentation shown =
      tokens::PresentProgram(program, tokens, {.time_and_status = true, .sample_rate = sample_rate});
  scanned.not_ok = shown.not_ok;
  scanned.tokens = std::move(shown.token_texts);
  scanned.listing = std::move(shown.listing);
  scanned.text = std::move(shown.text);
  scanned.leading_description = std::move(shown.leading_description);
  scanned.file_label = std::move(shown.file_label);
  // Moved last, because the times and the presentation above still read program.
  scanned.program = std::move(program);
  return scanned;
}

std::optional<std::string> AsciiTextOf(const ScannedProgram& scanned, const tokens::TokenTables& tokens) {
  return tokens::PresentAsciiText(scanned.program, tokens);
}

ScanFileResult ScanSourceInto(audio::FrameSource& file, const audio::ChannelChoice& choice,
                              const tokens::TokenTables& tokens, const ProgramSink& take,
                              const ScanProgress& progress, const std::atomic<bool>* cancel) {
  SourceScan scan(file, choice, tokens, take);
  bool cancelled = false;
  for (;;) {
    // Looked at before each step, so a flag set beforehand stops the scan before any step runs.
    // Relaxed order is enough, as no other data is read on the strength of the flag.
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      cancelled = true;
      break;
    }
    if (!scan.Step()) break;
    if (progress) progress(scan.progress());
  }
  // Finish runs after a cancel too, so the caller still gets a result, marked as cancelled.
  ScanFileResult result = scan.Finish();
  result.cancelled = cancelled;
  // The step that ends the loop reports no progress, so completion is reported here.
  if (progress && !cancelled) progress(1.0);
  return result;
}

ScanFileResult ScanSource(audio::FrameSource& file, const audio::ChannelChoice& choice,
                          const tokens::TokenTables& tokens, const ScanProgress& progress,
                          const std::atomic<bool>* cancel) {
  std::vector<ScannedProgram> programs;
  ScanFileResult result = ScanSourceInto(
      file, choice, tokens,
      [&programs](ScannedProgram scanned) { programs.push_back(std::move(scanned)); }, progress,
      cancel);
  // The sink refers to the local vector, which is moved out once the scan has returned.
  result.programs = std::move(programs);
  return result;
}

}  // namespace taperix::scan
