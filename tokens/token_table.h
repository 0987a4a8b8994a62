// The two token tables that turn decoded bytes into readable text.
#ifndef TAPERIX_TOKENS_TOKEN_TABLE_H_
#define TAPERIX_TOKENS_TOKEN_TABLE_H_

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace taperix {

inline constexpr int kTokenCodes = 256;
inline constexpr int kTokenTables = 2;
inline constexpr std::uint8_t kCodeTable = 0;
inline constexpr std::uint8_t kAlphaTable = 1;

// One table entry. Text holds the token file's bytes unchanged (see TokenTextToUtf8 for display).
struct TTokenListe {
  // Constructors of its own, so that it is no aggregate: clang 14 crashes when it value-initialises
  // a nested std::array of aggregates holding a std::string (TTokens tokens{}).
  TTokenListe() = default;
  TTokenListe(std::string text, bool new_line) : Text(std::move(text)), NewLine(new_line) {}

  std::string Text;
  bool NewLine = false;  // a line feed follows this token in the program text

  friend bool operator==(const TTokenListe&, const TTokenListe&) = default;
};

// Indexed Tokens[code][table]: 256 codes, table 0 the code table, 1 the alphabet table.
using TTokens = std::array<std::array<TTokenListe, kTokenTables>, kTokenCodes>;

}  // namespace taperix

#endif  // TAPERIX_TOKENS_TOKEN_TABLE_H_
