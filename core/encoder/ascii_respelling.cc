#include "encoder/ascii_respelling.h"

#include <cstdint>
#include <vector>

#include "format/block.h"
#include "format/decoded_program.h"
#include "encoder/program_encoder.h"
#include "tokens/leading_bytes.h"
#include "tokens/program_presentation.h"

namespace taperix::encoder {

std::optional<std::string> RespellInAscii(std::string_view text, const tokens::TokenTables& tokens) {
  const std::vector<std::uint8_t> codes = EncodeProgramBytes(text, tokens, tokens::DefaultLeadingBytes());
  // The block as the tape would give it: each code with its step and table, every one ok.
  format::DecodedProgram program;
  format::BlockSequence sequence;
  for (const std::uint8_t code : codes) {
    const format::BlockSequence::Placed placed = sequence.Next(code);
    format::DecodedByte byte;
    byte.step = placed.step;
    byte.code = code;
    byte.table = placed.table;
    program.bytes.push_back(byte);
    if (placed.ends_block) break;
  }
  return tokens::PresentAsciiText(program, tokens);
}

}  // namespace taperix::encoder
