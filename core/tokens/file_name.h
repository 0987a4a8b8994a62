// The file name (FX-602P/603P) and the file number (FX-502P) held in steps -5 to 0 of the leading
// bytes: read from them and written into them.
//
// FX-602P/603P: six characters c1 ... c6, alpha-table codes, spread over the six steps by nibble:
//   step -5: low nibble c6 low, high nibble c5 low     step -2: c6 high, c5 high
//   step -4: c4 low, c3 low                            step -1: c4 high, c3 high
//   step -3: c2 low, c1 low                            step  0: c2 high, c1 high
// ("c6 low" is the low nibble of c6). The machines' file-format page gives this table and the
// worked example "ABab12" (30 31 90 91 71 72) = 12 01 01 77 99 33, which agree. The formula the
// same page prints for reading the name back disagrees with both (it swaps c1 and c2 and names
// step 1 where the table means step -1); it is not followed here.
// FX-502P: a file number of three digits d1 d2 d3: step -5 holds d3 in its high nibble and $A in
// its low nibble, step -4 holds d1 high and d2 low, steps -3 to 0 are $FF.
//
// Only letters, digits and the blank of the alpha table are shown as characters; any other code
// of a name shows as its two hexadecimal digits in brackets, never as a guess.
#ifndef TAPERIX_TOKENS_FILE_NAME_H_
#define TAPERIX_TOKENS_FILE_NAME_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tokens/leading_bytes.h"
#include "tokens/token_table.h"

namespace taperix::tokens {

inline constexpr int kFileNameLength = 6;
// Steps -7 and -6 of the files Taperix writes: the file type of the one documented header (an
// FX-602P program file named "ABab12"). No other values are documented, so no other is chosen.
inline constexpr std::uint8_t kFileTypeMinus7 = 0x04;
inline constexpr std::uint8_t kFileTypeMinus6 = 0xE0;
inline constexpr int kLargestFileNumber = 999;

// The alpha codes of a name's characters c1 ... c6, in reading order.
using FileNameCodes = std::array<std::uint8_t, kFileNameLength>;

// What steps -5 to 0 hold: an FX-502P file number when they follow its layout, else the
// FX-602P/603P file name. number is std::nullopt for the FX-502P layout when its nibbles are no
// decimal digits.
struct FileLabel {
  bool fx502p_layout = false;
  std::optional<int> number;
  std::optional<std::string> name;  // UTF-8, trailing blanks dropped; codes as "[HH]"
};

// True when step -5 has $A in its low nibble and steps -3 to 0 are $FF.
bool HasFx502pLayout(const LeadingBytes& bytes);

FileNameCodes FileNameCodesOf(const LeadingBytes& bytes);
// Writes codes into steps -5 to 0; steps -7 and -6 stay.
void PutFileNameCodes(const FileNameCodes& codes, LeadingBytes& bytes);

// The FX-502P file number, or std::nullopt when the bytes do not follow its layout or a digit is
// above 9.
std::optional<int> Fx502pFileNumber(const LeadingBytes& bytes);
// Writes number (0 to 999) into steps -5 to 0; throws LeadingBytesError outside that range.
void PutFx502pFileNumber(int number, LeadingBytes& bytes);

// The name as text: each code whose alpha-table text is one letter, digit or blank stands as
// that character, any other as "[HH]"; trailing blanks are dropped.
std::string ReadableFileName(const FileNameCodes& codes, const TokenTables& tokens);

// A name that cannot be written into the leading bytes. The message is English, for the
// command-line tool; problem() and character() let other front ends say it in their own words.
class FileNameError : public LeadingBytesError {
 public:
  enum class Problem {
    kTooLong,           // more than six characters
    kNotNameCharacter,  // character() is neither a letter, a digit nor a blank of the alpha table
    kSwitchesToAlpha,   // an odd number of escape codes 2B among the leading bytes
  };

  FileNameError(Problem problem, std::string character, const std::string& message)
      : LeadingBytesError(message), problem_(problem), character_(std::move(character)) {}

  Problem problem() const { return problem_; }
  const std::string& character() const { return character_; }  // UTF-8

 private:
  Problem problem_;
  std::string character_;
};

// The codes of name: up to six letters, digits or blanks as the alpha table spells them, filled
// up with blanks (kAlphaBlankCode). Throws LeadingBytesError naming the first character the
// alpha table does not hold, or when the name is longer than six characters (as FileNameError).
FileNameCodes FileNameCodesFor(std::string_view name, const TokenTables& tokens);

// The leading bytes of a file Taperix writes: the file type above, then name (FileNameCodesFor,
// so "" is six blanks) or number (PutFx502pFileNumber). Throw LeadingBytesError as those do, and
// FileNameError for a name whose nibbles give an odd number of escape codes 2B (e.g. "CLEAR": C and
// L give step -3 = 2B), which would switch the program to the alpha table.
LeadingBytes NamedLeadingBytes(std::string_view name, const TokenTables& tokens);
LeadingBytes NumberedLeadingBytes(int number);

FileLabel ReadFileLabel(const LeadingBytes& bytes, const TokenTables& tokens);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_FILE_NAME_H_
