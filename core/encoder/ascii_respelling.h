// Program text respelled in pure 7-bit ASCII: the text read into codes as the encoder reads it,
// then written out as the ASCII text of a decoded program is (tokens/ascii_program_text.h). So an
// edited text, not only a decoded one, can be had in the FX-603P's ASCII spellings, and it reads
// back to the same codes.
#ifndef TAPERIX_ENCODER_ASCII_RESPELLING_H_
#define TAPERIX_ENCODER_ASCII_RESPELLING_H_

#include <optional>
#include <string>
#include <string_view>

#include "tokens/token_table.h"

namespace taperix::encoder {

// Throws ProgramTextError for text the encoder cannot read; std::nullopt where the program's
// first code gives no text (as for a decoded program).
std::optional<std::string> RespellInAscii(std::string_view text, const tokens::TokenTables& tokens);

}  // namespace taperix::encoder

#endif  // TAPERIX_ENCODER_ASCII_RESPELLING_H_
