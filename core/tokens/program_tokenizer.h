// Reading program text back into keystroke codes: the inverse of BuildProgramText.
//
// The text is read in the form BuildProgramText writes it: code-table tokens each followed by a
// blank or a line break; alpha text between quote marks, its tokens joined without blanks. The
// opening quote is the alpha table's text of the escape code, the closing one the code table's,
// because the decoder switches the table before it looks the escape code up. Text is UTF-8; the
// tables are compared through TokenTextToUtf8, so tables in the old code page read the same.
//
// Ambiguity rule, in this order:
//  1. Longest match first. In the code table a match must end at a blank, a line break or the end
//     of the text (every code-table token is followed by one), so "SAC xD" reads as the one code
//     $3B, never as SAC followed by xD; alpha text has no separators, so "EXE" inside quotes reads
//     as the alpha code $5F, never as the letters E, X, E.
//  2. Among codes with the same text, the lowest code wins; except that a blank inside alpha text
//     reads as kAlphaBlankCode (the plain space) when the alpha table shows that code as a blank.
// With the shipped tables, codes that therefore do not come back as they were: the alpha blanks
// $0F $7F $8F $CF $DF $EF (read as $4F); SAC then xD or xDEL (read as $3B, $9B); in alpha text
// the letters that spell EXE, SEXE, ar00-ar19, arF, ar1F (read as those codes).
// Each code also reads as its ASCII spelling (TokenEntry::ascii, from Daten/Ascii.csv), ranked as
// its table text. Outside quotes tokens read in any case ("mr00", "pi"); of two matches as long,
// the one written in the same case wins. Inside quotes case matters.
// Besides the table texts, "[HH]" with two hexadecimal digits reads as code HH of the table in
// force (the form the tables give undocumented codes), for any code; a table text wins over it.
// Alpha text ends in the line it opened in. Code $FF ends the program, so no text may read as it.
#ifndef TAPERIX_TOKENS_PROGRAM_TOKENIZER_H_
#define TAPERIX_TOKENS_PROGRAM_TOKENIZER_H_

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/token_table.h"

namespace taperix::tokens {

// The plain space of the alpha plane; the other space codes show the same blank.
inline constexpr std::uint8_t kAlphaBlankCode = 0x4F;
// The code that ends a program on tape; the program text stops at it.
using format::kProgramEndCode;
// The highest step a program can fill.
inline constexpr int kMaxProgramSteps = format::kLastStep;

// A program text that cannot be encoded. line and column are 1-based (columns count characters);
// 0 when the error belongs to the text as a whole.
class ProgramTextError : public std::runtime_error {
 public:
  enum class Kind {
    kEmpty,            // nothing but blanks and line breaks
    kUnknownToken,     // token() is the text that matched no code
    kUnclosedQuote,    // line() and column() are where the quote opened
    kEndCode,          // a token reads as $FF, which would end the program there
    kOnlyProgramArea,  // the text holds program area marks and nothing else
    kTooManySteps,     // line() and column() are where step 1024 begins
  };

  ProgramTextError(Kind kind, int line, int column, std::string token, const std::string& message)
      : std::runtime_error(message),
        kind_(kind),
        line_(line),
        column_(column),
        token_(std::move(token)) {}

  Kind kind() const { return kind_; }
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& token() const { return token_; }

 private:
  Kind kind_;
  int line_;
  int column_;
  std::string token_;
};

// The codes of steps 1, 2, ... for the program text, escape codes included. The table starts as
// the code table. Throws ProgramTextError at the first error.
std::vector<std::uint8_t> TokenizeProgramText(std::string_view text, const TokenTables& tokens);

// The same with the tables' texts prepared once, for callers that read many texts against the
// same tables: Tokenize(text) gives exactly what TokenizeProgramText(text, tokens) gives.
class ProgramTokenizer {
 public:
  explicit ProgramTokenizer(const TokenTables& tokens);
  ~ProgramTokenizer();

  std::vector<std::uint8_t> Tokenize(std::string_view text) const;

  // The code and the length in bytes of the token text begins with, read as Tokenize reads it
  // while table is in force (kCodeTable: outside quotes); std::nullopt when none matches.
  std::optional<std::pair<std::uint8_t, std::size_t>> ReadToken(std::string_view text,
                                                                std::uint8_t table) const;

  // A table text and the code it reads as; defined in the implementation.
  struct Candidate;
  // Indexed by the first byte of their text, so that a token is looked for only among the texts
  // that can match it; each list longest first.
  using CandidatesByFirstByte = std::vector<std::vector<Candidate>>;

 private:
  CandidatesByFirstByte code_candidates_;
  CandidatesByFirstByte alpha_candidates_;
  // The alpha table's line-break marks: the line break after such a token belongs to it.
  std::array<bool, kTokenCodes> alpha_new_line_{};
};

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_PROGRAM_TOKENIZER_H_
