/*
 * Builds the whole text of a merge as one string: the take lines, the merged program's heading and
 * its breaks come first whatever was asked for, then the listing and the program text as the two
 * flags say. The take numbers tie the parts together, since the listing's Take column refers back
 * to the take lines at the top.
 */
#include "cli/merge_output.h"

#include <cstdio>

#include "cli/heading_text.h"
#include "tokens/program_presentation.h"

namespace taperix::cli {
namespace {

// The number comes from the caller, while the verdict is worked out here from the take's own
// program, so a damaged take shows as damaged even when the merge is ok.
std::string TakeLine(std::size_t number, const merge::ScannedTake& take) {
  const format::DecodedProgram& program = take.scanned.program;
  return "Take " + std::to_string(number) + ": " + take.recording + ", program " +
         std::to_string(take.program_number) + ", " +
         std::string(format::ToString(format::VerdictOf(program))) + ", start " +
         tokens::FormatSeconds(take.scanned.start_seconds) + " s, speed " + Fixed(program.speed, 3) + ", " +
         std::to_string(program.bytes.size()) + " bytes, " + std::to_string(take.scanned.not_ok) +
         " not ok\n";
}

std::string Heading(const merge::MergedScan& merged) {
  const format::DecodedProgram& program = merged.program.program;
  // Disputed steps are counted from the whole merge, because the merged program alone carries just
  // the not ok count.
  const int disputed = merge::CountDisputed(merged);
  return "Merged program: " + std::string(format::ToString(format::VerdictOf(program))) +
         ", parity " + std::string(format::ToString(program.parity)) + ", " +
         std::string(format::ToString(program.end)) + ", " + std::to_string(program.bytes.size()) +
         " bytes, " + std::to_string(merged.program.not_ok) + " not ok, " +
         std::to_string(disputed) + " disputed" + LabelText(merged.program.file_label) + "\n";
}

std::string BreakLines(const format::DecodedProgram& program) {
  std::string lines;
  for (const format::BlockBreak& found : program.breaks) {
    lines += "Break at step " + std::to_string(found.first_step) + ": " +
             std::to_string(found.steps) + (found.steps == 1 ? " step" : " steps") +
             " read in no take";
    // The step count is printed even when it is a guess, so the reader has to be told that the
    // numbers after the break hang on it.
    if (!found.count_known) lines += " (how many is a guess; later steps may be numbered off)";
    lines += '\n';
  }
  return lines;
}

// The index k picks the same step from three lists, the bytes, their sources and their tokens, so
// these must stay equally long and in the same order.
std::string ListingLine(const merge::MergedScan& merged, std::size_t k) {
  const format::DecodedByte& byte = merged.program.program.bytes[k];
  const merge::ByteSource& source = merged.merged.sources[k];
  std::string line =
      tokens::TimedListingLine(byte.step, byte.code, merged.program.tokens[k], merge::SecondsOf(merged, k));
  char take[16];
  // source.take counts from 0 and is printed plus one to match the take lines: index 1 gives "Take
  // 2" above and "     2" here. Numbers of up to four digits keep the column six characters wide;
  // snprintf cuts off anything that would not fit the buffer.
  std::snprintf(take, sizeof take, "  %4zu", source.take + 1);
  line += take;
  if (byte.status != format::ByteStatus::kOk) {
    line += "  ";
    line += format::ToString(byte.status);
  }
  // A single space is enough here, as the codes follow the status word written just before, as in
  // "disputed 0C/22".
  if (!source.disputed_codes.empty()) line += ' ' + merge::DisputedCodesText(merged, k);
  return line;
}

}  // namespace

std::string FormatMergeText(const merge::MergedScan& merged, bool listing, bool text) {
  std::string out;
  for (std::size_t k = 0; k < merged.takes.size(); ++k) out += TakeLine(k + 1, merged.takes[k]);
  out += Heading(merged);
  out += BreakLines(merged.program.program);
  if (listing) {
    for (const std::string& line : merged.program.leading_description) out += line + '\n';
    out += '\n';
    out += kMergeListingHeader;
    out += '\n';
    for (std::size_t k = 0; k < merged.program.program.bytes.size(); ++k) {
      out += ListingLine(merged, k) + '\n';
    }
  }
  if (text) {
    // The blank line parts the text from the listing, so it is left out when the text follows the
    // headings directly.
    if (listing) out += '\n';
    out += merged.program.text.value_or("");
    out += '\n';
  }
  return out;
}

}  // namespace taperix::cli
