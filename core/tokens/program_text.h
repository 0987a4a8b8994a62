// Rendering the decoded steps as program text.
#ifndef TAPERIX_TOKENS_PROGRAM_TEXT_H_
#define TAPERIX_TOKENS_PROGRAM_TEXT_H_

#include <optional>
#include <span>
#include <string>

#include "format/decoded_program.h"
#include "tokens/token_table.h"

namespace taperix::tokens {

// The program text of steps, where steps[0] is step 0 and steps[k] step k: the steps from 1 on up
// to the first code 255, as UTF-8: each token's text, a blank after code-table tokens, a lone line
// feed after marked ones. std::nullopt when the byte at step 0 is 0 (or there is no step 0), so
// that a view keeps what it shows.
std::optional<std::string> BuildProgramText(std::span<const format::DecodedByte> steps,
                                            const TokenTables& tokens);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_PROGRAM_TEXT_H_
