// The eight leading bytes of a program on tape (steps -7 to 0): what is known of them, shown for a
// decoded program and built for an encoded one.
//
// What the machines' documentation says, and all this module relies on:
//   steps -7, -6  two file-type bytes; the only pair documented, 04 E0, is that of the example
//                 header (the one Taperix writes); what it denotes is not said, and every other
//                 pair shows as unknown;
//   FX-502P       steps -5, -4 the file number's two digits, packed, with $A in the low nibble of
//                 step -5; steps -3 to 0 are $FF each;
//   FX-602P/603P  steps -5 to 0 the file name: six characters, stored in reverse order with
//                 their nibbles spread over the steps (tokens/file_name.h reads and writes it);
//   step 1        the first byte of the program, its program area mark P0-P9.
// Besides that, the decoder builds no program text when step 0 is 0, and every escape code among
// the leading bytes switches the table the program is read with.
#ifndef TAPERIX_TOKENS_LEADING_BYTES_H_
#define TAPERIX_TOKENS_LEADING_BYTES_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/block.h"
#include "format/decoded_program.h"
#include "tokens/token_table.h"

namespace taperix::tokens {

using format::kLeadingByteCount;

// Steps -7 to 0 in that order.
using LeadingBytes = std::array<std::uint8_t, kLeadingByteCount>;

// Leading bytes the user gave that do not read as eight hexadecimal bytes. what() is English, in
// the style of the command line's other errors.
class LeadingBytesError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// 00 00 00 00 00 00 00 01: the leading bytes of the sample recordings. Step 0 is not 0, so the
// decoder builds program text, and no escape code is among them.
LeadingBytes DefaultLeadingBytes();

// Reads eight bytes written in hexadecimal, e.g. "00 00 00 00 00 00 00 01", "$04 $E0 ...",
// "0x04,0xE0,..." or "04E0120101779933" (as FormatLeadingBytes writes them, or copied from a
// listing). Throws LeadingBytesError.
LeadingBytes ParseLeadingBytes(std::string_view hex);

// "00 00 00 00 00 00 00 01": upper-case, blank-separated, readable by ParseLeadingBytes.
std::string FormatLeadingBytes(const LeadingBytes& bytes);

// The bytes of steps -7 to 0 of a decoded program: steps[0] is step -7 (DecodedProgram::bytes).
// Steps missing from a shorter span read as 0.
LeadingBytes LeadingBytesOf(std::span<const format::DecodedByte> steps);

// True when the leading bytes hold an odd number of escape codes: the decoder then reads step 1
// on through the alpha table.
bool LeadingBytesSwitchToAlpha(const LeadingBytes& bytes);

// What the leading bytes mean, one line each, for the scan output and the window. first_step is
// step 1 when it was decoded; the alpha table of tokens spells the file name. Says "unknown"
// wherever the documented facts do not reach.
std::vector<std::string> DescribeLeadingBytes(const LeadingBytes& bytes,
                                              std::optional<format::DecodedByte> first_step,
                                              const TokenTables& tokens);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_LEADING_BYTES_H_
