/*
 * Puts together the text for one scanned program: the heading and breaks in any case, then the
 * listing and the program text as the flags ask. The listing lines arrive ready made in the
 * scanned program, so this code sets only their order and the blank lines between the parts.
 */
#include "cli/scan_output.h"

#include "cli/heading_text.h"
#include "tokens/program_presentation.h"

namespace taperix::cli {
namespace {

// The verdict is worked out from the decoded program, while the count of bytes not ok is taken as
// the scan stored it.
std::string Heading(std::size_t number, const scan::ScannedProgram& scanned) {
  const format::DecodedProgram& program = scanned.program;
  return "Program " + std::to_string(number) + ": " +
         std::string(format::ToString(format::VerdictOf(program))) + ", start " +
         tokens::FormatSeconds(scanned.start_seconds) + " s, speed " + Fixed(program.speed, 3) +
         ", parity " + std::string(format::ToString(program.parity)) + ", " +
         std::string(format::ToString(program.end)) + ", " + std::to_string(program.bytes.size()) +
         " bytes, " + std::to_string(scanned.not_ok) + " not ok" + LabelText(scanned.file_label) +
         "\n";
}

// One line for each break inside the program.
std::string BreakLines(const format::DecodedProgram& program) {
  std::string lines;
  for (const format::BlockBreak& found : program.breaks) {
    // A break of one step from step 40 reads "Break at step 40: 1 step not read"; for more the
    // word becomes "steps".
    lines += "Break at step " + std::to_string(found.first_step) + ": " +
             std::to_string(found.steps) + (found.steps == 1 ? " step" : " steps") + " not read";
    if (!found.count_known) {
      lines +=
          " (a guess: the frames after it are off the timing before it, as where tape was "
          "cut out; later steps may be numbered off)";
    }
    lines += '\n';
  }
  return lines;
}

}  // namespace

std::string FormatScanProgramText(std::size_t number, const scan::ScannedProgram& scanned,
                                  bool listing, bool text) {
  std::string out;
  // The number does two jobs, as the printed number and as the sign that something came before.
  // Callers therefore have to count from 1 and start again for each recording, as ScanOne does.
  if (number > 1) out += '\n';
  out += Heading(number, scanned);
  out += BreakLines(scanned.program);
  if (listing) {
    for (const std::string& line : scanned.leading_description) out += line + '\n';
    out += '\n';
    for (const std::string& line : scanned.listing) out += line + '\n';
  }
  if (text) {
    // Needed only when a listing came before; otherwise the text stands right under the headings.
    if (listing) out += '\n';
    out += scanned.text.value_or("");
    out += '\n';
  }
  return out;
}

}  // namespace taperix::cli
