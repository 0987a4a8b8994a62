#include "tokens/program_tokenizer.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "tokens/token_text.h"

namespace taperix::tokens {

struct ProgramTokenizer::Candidate {
  std::string text;  // UTF-8
  std::uint8_t code;
  int rank;  // among equal lengths the lower rank wins
  // Code-table tokens end at a separator; the opening quote runs straight into the alpha text.
  bool needs_separator;
  // Code-table tokens read in any case; alpha text as written, since a and A differ there.
  bool any_case;
};

namespace {

using Candidate = ProgramTokenizer::Candidate;
using CandidatesByFirstByte = ProgramTokenizer::CandidatesByFirstByte;

// Codes 00-09 are the program area marks P0-P9.
constexpr std::uint8_t kLastProgramAreaCode = 0x09;

struct Match {
  std::uint8_t code;
  std::size_t length;  // bytes of the text it covers
};

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

char FoldByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldByte(a[i]) != FoldByte(b[i])) return false;
  }
  return true;
}

// The texts a table can show while it is in force, and the codes' ASCII spellings, longest
// first. The escape code shows the other table's text for it: the decoder switches the table
// before it looks the code up. The code table's lists are filed under the first byte made small.
CandidatesByFirstByte CandidatesFor(const TokenTables& tokens, std::uint8_t table) {
  std::vector<Candidate> candidates;
  const bool any_case = table == kCodeTable;
  for (int code = 0; code < kTokenCodes; ++code) {
    const std::uint8_t shown_table = format::TableFor(static_cast<std::uint8_t>(code), table);
    std::string text = TokenTextToUtf8(tokens[code][shown_table].text);
    const bool needs_separator = table == kCodeTable && code != format::kAlphaSwitchCode;
    const std::string& ascii = tokens[code][table].ascii;
    if (!ascii.empty() && ascii != text) {
      candidates.push_back(
          {ascii, static_cast<std::uint8_t>(code), code, needs_separator, any_case});
    }
    if (text.empty()) continue;
    const bool preferred_blank = table == kAlphaTable && code == kAlphaBlankCode && text == " ";
    candidates.push_back({std::move(text), static_cast<std::uint8_t>(code),
                          preferred_blank ? -1 : code, needs_separator, any_case});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     if (a.text.size() != b.text.size()) return a.text.size() > b.text.size();
                     return a.rank < b.rank;
                   });
  CandidatesByFirstByte by_first_byte(256);
  for (Candidate& candidate : candidates) {
    const char first = any_case ? FoldByte(candidate.text[0]) : candidate.text[0];
    by_first_byte[static_cast<unsigned char>(first)].push_back(std::move(candidate));
  }
  return by_first_byte;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class Tokenizer {
 public:
  Tokenizer(std::string_view text, const CandidatesByFirstByte& code_candidates,
            const CandidatesByFirstByte& alpha_candidates,
            const std::array<bool, kTokenCodes>& alpha_new_line)
      : text_(text),
        code_candidates_(code_candidates),
        alpha_candidates_(alpha_candidates),
        alpha_new_line_(alpha_new_line) {}

  // The token at the start of the text when table is in force, as Run reads it.
  std::optional<Match> First(std::uint8_t table) const {
    if (text_.empty()) return std::nullopt;
    return table == kCodeTable ? Find(code_candidates_, true) : Find(alpha_candidates_, false);
  }

  std::vector<std::uint8_t> Run() {
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;  // a byte-order mark an editor left
    std::uint8_t table = kCodeTable;
    std::size_t quote_pos = 0;
    while (pos_ < text_.size()) {
      if (table == kCodeTable) {
        if (IsSeparator(text_[pos_])) {
          ++pos_;
          continue;
        }
        const std::optional<Match> match = Find(code_candidates_, true);
        if (!match) ThrowUnknown(WordAt(pos_));
        Take(*match);
        if (match->code == format::kAlphaSwitchCode) {
          table = kAlphaTable;
          quote_pos = pos_ - match->length;
        }
      } else {
        if (IsLineEnd(text_[pos_])) ThrowUnclosed(quote_pos);
        const std::optional<Match> match = Find(alpha_candidates_, false);
        if (!match) ThrowUnknown(CharacterAt(pos_));
        Take(*match);
        if (match->code == format::kAlphaSwitchCode) {
          table = kCodeTable;
        } else if (alpha_new_line_[match->code]) {
          // The decoder's line break after a marked alpha token belongs to that token.
          if (text_.substr(pos_).starts_with("\r\n")) {
            pos_ += 2;
          } else if (pos_ < text_.size() && text_[pos_] == '\n') {
            ++pos_;
          }
        }
      }
    }
    if (table == kAlphaTable) ThrowUnclosed(quote_pos);
    if (codes_.empty()) {
      throw ProgramTextError(ProgramTextError::Kind::kEmpty, 0, 0, "", "the program text is empty");
    }
    if (std::all_of(codes_.begin(), codes_.end(),
                    [](std::uint8_t code) { return code <= kLastProgramAreaCode; })) {
      throw ProgramTextError(ProgramTextError::Kind::kOnlyProgramArea, 0, 0, "",
                             "the program text holds only a program area mark and no steps");
    }
    return std::move(codes_);
  }

 private:
  // The longest candidate at pos_ (of two as long, the one written in the same case), else
  // "[HH]"; in the code table both end at a separator.
  std::optional<Match> Find(const CandidatesByFirstByte& candidates, bool in_code_table) const {
    const auto ends_well = [&](std::size_t length) {
      const std::size_t end = pos_ + length;
      return end == text_.size() || IsSeparator(text_[end]);
    };
    const std::string_view rest = text_.substr(pos_);
    const char first = in_code_table ? FoldByte(rest[0]) : rest[0];
    std::optional<Match> found;
    for (const Candidate& candidate : candidates[static_cast<unsigned char>(first)]) {
      const std::size_t length = candidate.text.size();
      if (found && length < found->length) break;
      if (length > rest.size()) continue;
      const std::string_view head = rest.substr(0, length);
      const bool exact = head == candidate.text;
      if (!exact && !(candidate.any_case && EqualIgnoringCase(head, candidate.text))) continue;
      if (candidate.needs_separator && !ends_well(length)) continue;
      if (exact) return Match{candidate.code, length};
      if (!found) found = Match{candidate.code, length};
    }
    if (found) return found;
    if (rest.size() >= 4 && rest[0] == '[' && rest[3] == ']' && HexDigit(rest[1]) >= 0 &&
        HexDigit(rest[2]) >= 0) {
      const auto code = static_cast<std::uint8_t>(HexDigit(rest[1]) * 16 + HexDigit(rest[2]));
      // Alpha text follows an opening escape directly, as it follows the opening quote.
      if (!in_code_table || ends_well(4) || code == format::kAlphaSwitchCode) return Match{code, 4};
    }
    return std::nullopt;
  }

  void Take(const Match& match) {
    const std::string_view token = text_.substr(pos_, match.length);
    if (match.code == kProgramEndCode) {
      Throw(ProgramTextError::Kind::kEndCode, pos_, std::string(token),
            "'" + std::string(token) + "' is the end code FF, which cannot stand inside a program");
    }
    if (codes_.size() == static_cast<std::size_t>(kMaxProgramSteps)) {
      Throw(ProgramTextError::Kind::kTooManySteps, pos_, std::string(token),
            "the program is longer than " + std::to_string(kMaxProgramSteps) + " steps");
    }
    codes_.push_back(match.code);
    pos_ += match.length;
  }

  // The text from pos up to the next separator: what the user meant as one token.
  std::string WordAt(std::size_t pos) const {
    std::size_t end = pos;
    while (end < text_.size() && !IsSeparator(text_[end])) ++end;
    return std::string(text_.substr(pos, end - pos));
  }

  // One UTF-8 character (or one stray byte).
  std::string CharacterAt(std::size_t pos) const {
    std::size_t end = pos + 1;
    while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) ++end;
    return std::string(text_.substr(pos, end - pos));
  }

  [[noreturn]] void ThrowUnknown(const std::string& token) const {
    Throw(ProgramTextError::Kind::kUnknownToken, pos_, token, "unknown token '" + token + "'");
  }

  [[noreturn]] void ThrowUnclosed(std::size_t quote_pos) const {
    Throw(ProgramTextError::Kind::kUnclosedQuote, quote_pos, CharacterAt(quote_pos),
          "the quote opened here is not closed in its line");
  }

  [[noreturn]] void Throw(ProgramTextError::Kind kind, std::size_t pos, std::string token,
                          const std::string& what) const {
    int line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < pos; ++i) {
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    int column = 1;
    for (std::size_t i = line_start; i < pos; ++i) {
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    }
    if (line == 1 && text_.starts_with("\xEF\xBB\xBF")) --column;
    // The message quotes the text; bytes that are no UTF-8 read as the old code page, so that
    // the message stays valid UTF-8 whatever the text held.
    throw ProgramTextError(kind, line, column, std::move(token),
                           "line " + std::to_string(line) + ", column " + std::to_string(column) +
                               ": " + TokenTextToUtf8(what));
  }

  std::string_view text_;
  const CandidatesByFirstByte& code_candidates_;
  const CandidatesByFirstByte& alpha_candidates_;
  const std::array<bool, kTokenCodes>& alpha_new_line_;
  std::size_t pos_ = 0;
  std::vector<std::uint8_t> codes_;
};

}  // namespace

ProgramTokenizer::ProgramTokenizer(const TokenTables& tokens)
    : code_candidates_(CandidatesFor(tokens, kCodeTable)),
      alpha_candidates_(CandidatesFor(tokens, kAlphaTable)) {
  for (int code = 0; code < kTokenCodes; ++code) {
    alpha_new_line_[static_cast<std::size_t>(code)] = tokens[code][kAlphaTable].new_line;
  }
}

ProgramTokenizer::~ProgramTokenizer() = default;

std::vector<std::uint8_t> ProgramTokenizer::Tokenize(std::string_view text) const {
  return Tokenizer(text, code_candidates_, alpha_candidates_, alpha_new_line_).Run();
}

std::optional<std::pair<std::uint8_t, std::size_t>> ProgramTokenizer::ReadToken(
    std::string_view text, std::uint8_t table) const {
  const std::optional<Match> match =
      Tokenizer(text, code_candidates_, alpha_candidates_, alpha_new_line_).First(table);
  if (!match) return std::nullopt;
  return std::pair{match->code, match->length};
}

std::vector<std::uint8_t> TokenizeProgramText(std::string_view text, const TokenTables& tokens) {
  return ProgramTokenizer(tokens).Tokenize(text);
}

}  // namespace taperix::tokens
