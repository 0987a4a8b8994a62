#include "tokens/program_text.h"

#include "tokens/token_file.h"

namespace taperix {

std::optional<std::string> BuildProgramText(const StepTable& steps, const TTokens& tokens) {
  if (steps[0].Code == 0) return std::nullopt;
  std::string text;
  for (int step = 1; step <= StepTable::kLastStep; ++step) {
    const TStepEntry& entry = steps[step];
    if (entry.Code == 255) break;
    const TTokenListe& token = tokens[entry.Code][entry.Table];
    text += TokenTextToUtf8(token.Text);
    if (entry.Table == kCodeTable) text += ' ';
    if (token.NewLine) text += '\n';
  }
  return text;
}

}  // namespace taperix
