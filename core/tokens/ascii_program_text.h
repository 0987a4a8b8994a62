// The program text in pure 7-bit ASCII, in the spellings of the FX-603P's serial listing, for
// PC keyboards and for tools that take no other characters.
//
// Laid out as BuildProgramText lays out its text (a blank after code-table tokens, a line feed
// after marked ones), with each token written as
//   its ASCII spelling (TokenEntry::ascii) when it has one; else
//   its token text when that is printable ASCII; else
//   "[HH]", its code in hexadecimal, which program text reads for any code.
// Every token is checked against what follows it: where the reader would take it together with
// the token after it as another code (SAC then xD reads as SAC xD, the letters E X E in alpha text
// as EXE) or read it as another code of the same text (the alpha plane's several blanks), it is
// written as "[HH]" instead, so that TokenizeProgramText gives back exactly the codes.
#ifndef TAPERIX_TOKENS_ASCII_PROGRAM_TEXT_H_
#define TAPERIX_TOKENS_ASCII_PROGRAM_TEXT_H_

#include <optional>
#include <span>
#include <string>

#include "format/decoded_program.h"
#include "tokens/token_table.h"

namespace taperix::tokens {

// steps[0] is step 0, as for BuildProgramText; std::nullopt where that gives std::nullopt.
std::optional<std::string> BuildAsciiProgramText(std::span<const format::DecodedByte> steps,
                                                 const TokenTables& tokens);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_ASCII_PROGRAM_TEXT_H_
