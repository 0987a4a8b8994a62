#include "tokens/ascii_program_text.h"

#include <cstdint>
#include <vector>

#include "format/block.h"
#include "tokens/program_tokenizer.h"
#include "tokens/token_text.h"

namespace taperix::tokens {
namespace {

// How far the check looks past a token: further than any token text or spelling reaches.
constexpr std::size_t kLookAhead = 64;

bool IsPrintableAscii(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

std::string HexForm(std::uint8_t code) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {'[', kDigits[code >> 4], kDigits[code & 15], ']'};
}

std::string PreferredText(const TokenEntry& entry, std::uint8_t code) {
  if (!entry.ascii.empty()) return entry.ascii;
  std::string text = TokenTextToUtf8(entry.text);
  return IsPrintableAscii(text) ? text : HexForm(code);
}

struct Piece {
  std::string token;
  std::string separator;
};

}  // namespace

std::optional<std::string> BuildAsciiProgramText(std::span<const format::DecodedByte> steps,
                                                 const TokenTables& tokens) {
  if (steps.empty() || steps[0].code == 0) return std::nullopt;
  std::vector<format::DecodedByte> program;
  for (const format::DecodedByte& step : steps.subspan(1)) {
    if (step.code == format::kProgramEndCode) break;
    program.push_back(step);
  }
  const ProgramTokenizer reader(tokens);
  std::vector<Piece> pieces(program.size());
  // From the end backwards, so that every token is checked against the text that really
  // follows it.
  for (std::size_t k = program.size(); k-- > 0;) {
    const auto code = static_cast<std::uint8_t>(program[k].code);
    const std::uint8_t table = program[k].table;
    const TokenEntry& entry = tokens[code][table];
    Piece& piece = pieces[k];
    if (table == kCodeTable) piece.separator += ' ';
    if (entry.new_line) piece.separator += '\n';
    std::string following = piece.separator;
    for (std::size_t next = k + 1; next < pieces.size() && following.size() < kLookAhead; ++next) {
      following += pieces[next].token + pieces[next].separator;
    }
    // The escape code is read while the other table is in force: the decoder switches first.
    const std::uint8_t read_in = format::TableFor(code, table);
    piece.token = PreferredText(entry, code);
    const auto read = reader.ReadToken(piece.token + following, read_in);
    if (!read || read->first != code || read->second != piece.token.size()) {
      piece.token = HexForm(code);
    }
  }
  std::string text;
  for (const Piece& piece : pieces) text += piece.token + piece.separator;
  return text;
}

}  // namespace taperix::tokens
