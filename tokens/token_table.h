// The two token tables that turn decoded bytes into readable text.
#ifndef TAPERIX_TOKENS_TOKEN_TABLE_H_
#define TAPERIX_TOKENS_TOKEN_TABLE_H_

#include <array>
#include <cstdint>
#include <string>

namespace taperix {

inline constexpr int kTokenCodes = 256;
inline constexpr int kTokenTables = 2;
inline constexpr std::uint8_t kCodeTable = 0;
inline constexpr std::uint8_t kAlphaTable = 1;

// One table entry. Text holds the token file's bytes unchanged (see TokenTextToUtf8 for display).
struct TTokenListe {
  std::string Text;
  bool NewLine = false;  // a line feed follows this token in the program text

  friend bool operator==(const TTokenListe&, const TTokenListe&) = default;
};

// Indexed Tokens[code][table]: 256 codes, table 0 the code table, 1 the alphabet table.
using TTokens = std::array<std::array<TTokenListe, kTokenTables>, kTokenCodes>;

}  // namespace taperix

#endif  // TAPERIX_TOKENS_TOKEN_TABLE_H_
