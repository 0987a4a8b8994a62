/*
 * Decodes recordings and packs what each one gives into a report. RunAnalyse registers and reads
 * the options, then hands RunBatch a job that calls AnalyseFile once for each file. AnalyseFile
 * goes from header to format check to analysis to formatting, and a failed step before the
 * formatting ends in a report that carries only a message. Nothing is printed from here: the batch
 * runner writes the reports in file order, since the jobs may run on several threads at once.
 */
#include "cli/analyse_command.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis.h"
#include "cli/analyse_output.h"
#include "cli/batch_runner.h"
#include "cli/command_options.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/file_problem.h"
#include "tokens/program_presentation.h"
#include "wave/format_check.h"
#include "wave/sample_file.h"
#include "wave/wave_header.h"

namespace taperix::cli {

namespace {

// The exit statuses promised here come from AnalyseFile and from RunBatch, which keeps the
// highest: one recording without a program and one unreadable file end in 2, not 1.
const CommandHelp kAnalyseHelp = {
    .usage = "taperix-cli analyse [OPTIONS] FILE...",
    .description =
        "Decode each recording (8-bit mono PCM at 11025 Hz) as the window's Analyse command\n"
        "does, and print its code listing and its program text.\n",
    .notes =
        "With several files, each file's output starts with a '==> FILE <==' line (not with\n"
        "--json). A file that cannot be read or has the wrong format is reported on standard\n"
        "error and skipped; the other files are still decoded.\n"
        "\n"
        "Exit status: 0 when every recording was decoded; 1 when a recording holds no program\n"
        "(the lead-in tone was not found before its end); 2 for a usage error, a file that\n"
        "could not be read or was rejected, or a token table that could not be loaded.\n"};

// The order described here (listing, blank line, text) is the one FormatListingAndText writes, so
// the two have to change together.
const OutputFormHelp kAnalyseForm = {
    .listing = "print only the code listing: the header line, then one line per step",
    .text =
        "print only the program text (UTF-8), followed by one line feed\n(with neither "
        "option: the listing, a blank line, then the text)",
    .ascii =
        "write the program text in pure 7-bit ASCII, in the FX-603P's spellings (Ascii.csv: "
        "* for the multiplication sign, PI, X<>M05 ...); the encode command reads it back "
        "to the same codes",
    .json =
        "print one JSON object per recording, one per line: the file, its header fields, the "
        "trigger level and point, whether the lead-in was found, every step (step, code, "
        "table, token) and the program text"};

// Used without passing through ParseInteger, so it must itself lie in 1 to 100. The help text of
// --trigger repeats the number.
constexpr std::int32_t kDefaultTriggerLevel = 30;

// A file that cannot be decoded gives only its message; one without a program gives its
// output and then the message.
FileReport AnalyseFile(std::string_view file, std::int32_t trigger_level, const OutputForm& form,
                       const tokens::TokenTables& tokens) {
  const std::filesystem::path path(file);
  const std::string name(file);
  // With shown set to false the batch runner prints neither heading nor body, only the problem.
  const auto skipped = [&name](std::string problem) {
    FileReport report;
    report.exit_status = kExitFailure;
    report.shown = false;
    report.problems.push_back(name + ": " + problem);
    return report;
  };
  const wave::WaveHeader header = wave::ReadWaveHeader(path);
  if (header.status != wave::HeaderStatus::kOk) {
    return skipped(DescribeUnreadableRecording(path, header.status));
  }
  if (const auto message = wave::CheckWaveFormat(header)) return skipped(std::string(*message));

  // Every file starts from a fresh state, so that nothing of one recording shows in the next.
  wave::SampleFile sample_file;
  // AnalyseFile can run on several threads at the same time, so the sample file and this state
  // have to belong to the call and not be shared.
  const auto state = std::make_unique<faithful_decoder::AnalyseState>();
  const analysis::AnalyseResult result = analysis::Analyse(path, header, trigger_level, tokens, sample_file, *state);
  if (!result.file_found) return skipped("no such file");

  // Without a byte at step 0 there is no new text to show: the output's text stays empty.
  const std::optional<std::string> shown_text = form.ascii && result.program
                                                    ? tokens::PresentAsciiText(*result.program, tokens)
                                                    : result.program_text;
  const std::string program_text = shown_text.value_or("");
  // Most of the record is references and views into the locals above, so it must not outlive this
  // call; the report gets finished text instead.
  const DecodedRecording recording{.file = file,
                                   .header = header,
                                   .trigger_level = trigger_level,
                                   .result = result,
                                   .program_text = program_text};
  FileReport report;
  // JSON wins over the listing and text choices, but its text field still follows the ASCII choice
  // made above.
  if (form.json) {
    report.body.Append(FormatJsonLine(recording));
  } else {
    report.body.Append(FormatListingAndText(recording, form.ShowsListing(), form.ShowsText()));
  }
  // The status depends on the lead-in alone, and the body stays in the report, unlike in a skipped
  // file.
  if (!result.lead_in_found) {
    report.exit_status = kExitNoProgram;
    report.problems.push_back(
        name +
        ": no program found (no lead-in tone followed by data before the end of the recording)");
  }
  return report;
}

}  // namespace

int RunAnalyse(std::span<const std::string_view> args) {
  CommandOptions command(kAnalyseHelp);
  std::string trigger;
  command.AddOutputForm(kAnalyseForm);
  command.line().AddValue("--trigger", "N", trigger,
                          "the trigger level, 1 to 100 (default 30): how far from the mid level "
                          "a sample must reach for the signal to start");
  command.AddTables();
  command.AddJobs("decode");
  std::int32_t trigger_level = kDefaultTriggerLevel;
  // Given has to be asked first, because ParseInteger refuses the empty string left when the
  // option is absent. Its range of 1 to 100 also makes the narrowing to 32 bits lossless.
  const auto read_trigger = [&] {
    if (command.line().Given("--trigger")) {
      trigger_level = static_cast<std::int32_t>(ParseInteger("--trigger", trigger, 1, 100));
    }
  };
  // Options must be registered before this call, which reads them. When it returns a status, the
  // command ends before any batch starts.
  if (const std::optional<int> ended = command.Start(args, "FILE", read_trigger)) return *ended;

  const OutputForm& form = command.shared().form;
  // The job captures locals by reference and runs on worker threads. That holds because RunBatch
  // joins its workers before it returns. The job ignores its progress callback, so it reports no
  // share of a file done.
  return RunBatch(command.operands(), command.Batch("decoding"),
                  [&](std::string_view file, const FileProgress&) {
                    return AnalyseFile(file, trigger_level, form, command.tokens());
                  });
}

}  // namespace taperix::cli
