/*
 * Joins the token texts of the steps after step 0 into one string, picking each by the step's code
 * and table.
 */
#include "tokens/program_text.h"

#include "format/block.h"
#include "tokens/token_text.h"

namespace taperix::tokens {

std::optional<std::string> BuildProgramText(std::span<const format::DecodedByte> steps,
                                            const TokenTables& tokens) {
  if (steps.empty() || steps[0].code == 0) return std::nullopt;
  std::string text;
  for (const format::DecodedByte& step : steps.subspan(1)) {
    if (step.code == format::kProgramEndCode) break;
    const TokenEntry& token = tokens[step.code][step.table];
    AppendTokenTextUtf8(token.text, text);
    if (step.table == kCodeTable) text += ' ';
    // A marked code-table token therefore ends in a blank and then the line feed.
    if (token.new_line) text += '\n';
  }
  return text;
}

}  // namespace taperix::tokens
