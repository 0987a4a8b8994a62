/*
 * Looks up each step's code in the table that step names and joins the texts, converting each to
 * UTF-8 on the way.
 */
#include "tokens/program_text.h"

#include "tokens/token_file.h"

namespace taperix {

std::optional<std::string> BuildProgramText(const StepTable& steps, const TokenTables& tokens) {
  if (steps[0].code == 0) return std::nullopt;
  std::string text;
  for (int step = 1; step <= StepTable::kLastStep; ++step) {
    const Step& entry = steps[step];
    // Checked before the lookup, so 255 adds no text.
    if (entry.code == 255) break;
    const TokenEntry& token = tokens[entry.code][entry.table];
    text += TokenTextToUtf8(token.text);
    if (entry.table == kCodeTable) text += ' ';
    if (token.new_line) text += '\n';
  }
  return text;
}

}  // namespace taperix
