// The ASCII spellings table (Daten/Ascii.csv): how the FX-603P's serial listing writes in plain
// 7-bit ASCII the operations the token tables show with other signs ("*" for ×, "X<>M05" for
// X↔M05, "PI" for π, "[AR05]" for the alpha register ar05).
//
// A line is: code, plane ("code" or "alpha"), spelling, in the token tables' field syntax;
// lines whose first field is empty are comments. The spelling goes to TokenEntry::ascii of that
// code and plane. Because program text reads a code's token text and its spelling alike (code
// plane in any case), the table is refused, naming the line's problem, when a spelling:
//   - is empty, holds anything but printable 7-bit ASCII and blanks, or a double quote (which
//     opens and closes alpha text);
//   - has the form "[HH]", which reads as the code HH;
//   - is the second spelling of the same code and plane;
//   - equals the token text or spelling of another code of its plane: in the code plane without
//     regard to case, in the alpha plane exactly.
// So the token tables must be loaded first.
#ifndef TAPERIX_TOKENS_ASCII_SPELLINGS_H_
#define TAPERIX_TOKENS_ASCII_SPELLINGS_H_

#include <filesystem>
#include <string>
#include <string_view>

#include "tokens/token_table.h"

namespace taperix::tokens {

// The file name of the spellings table beside code.csv and Alpha.csv.
inline constexpr const char* kAsciiTableFile = "Ascii.csv";

// Reads the spellings into tokens. Throws TokenFileError (German message) at the first failing
// line; the spellings of earlier lines stay.
void LoadAsciiFile(const std::filesystem::path& path, TokenTables& tokens);
void LoadAsciiText(std::string_view text, TokenTables& tokens);

// text with the letters A-Z made small; other bytes stay. The code plane is read in any case.
std::string FoldAsciiCase(std::string_view text);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_ASCII_SPELLINGS_H_
