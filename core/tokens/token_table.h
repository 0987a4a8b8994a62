// The two token tables that turn decoded bytes into readable text.
#ifndef TAPERIX_TOKENS_TOKEN_TABLE_H_
#define TAPERIX_TOKENS_TOKEN_TABLE_H_

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "format/block.h"

namespace taperix::tokens {

// The table a decoded byte names; the block's rules say which is in force.
using format::kAlphaTable;
using format::kCodeTable;

inline constexpr int kTokenCodes = 256;
// Indexed by kCodeTable and kAlphaTable, the table a decoded step names.
inline constexpr int kTokenTables = 2;

// One table entry. text holds the token file's bytes unchanged (see TokenTextToUtf8 for display).
struct TokenEntry {
  // Constructors of its own, so that it is no aggregate: clang 14 crashes when it value-initialises
  // a nested std::array of aggregates holding a std::string (TokenTables tokens{}).
  TokenEntry() = default;
  TokenEntry(std::string text, bool new_line) : text(std::move(text)), new_line(new_line) {}

  std::string text;
  bool new_line = false;  // a line feed follows this token in the program text
  // The FX-603P's ASCII spelling (Daten/Ascii.csv), empty when it has none: program text reads
  // it beside text, and the ASCII program text writes it.
  std::string ascii;

  friend bool operator==(const TokenEntry&, const TokenEntry&) = default;
};

// Indexed tokens[code][table]: 256 codes, table 0 the code table, 1 the alphabet table.
using TokenTables = std::array<std::array<TokenEntry, kTokenTables>, kTokenCodes>;

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_TOKEN_TABLE_H_
