// Rendering the decoded steps as program text.
#ifndef TAPERIX_TOKENS_PROGRAM_TEXT_H_
#define TAPERIX_TOKENS_PROGRAM_TEXT_H_

#include <optional>
#include <string>

#include "decoder/step_table.h"
#include "tokens/token_table.h"

namespace taperix {

// The program text of steps 1..1023 up to the first code 255, as UTF-8: each token's text, a
// blank after code-table tokens, a lone line feed after marked ones. std::nullopt when the byte
// at step 0 is 0 (the view then keeps what it shows).
std::optional<std::string> BuildProgramText(const StepTable& steps, const TokenTables& tokens);

}  // namespace taperix

#endif  // TAPERIX_TOKENS_PROGRAM_TEXT_H_
