/*
 * Reads a table of ASCII spellings into the ascii fields of token tables that are already filled.
 * Each line goes through a chain of checks, from its code to clashes with other codes, and the
 * first failure throws. A spelling is stored only after the whole chain, and at once, so Clash
 * compares later lines with it too. Loading into tables that already hold spellings therefore
 * meets the same checks as a repeated line.
 */
#include "tokens/ascii_spellings.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "tokens/token_fields.h"
#include "tokens/token_file.h"
#include "tokens/token_lines.h"
#include "tokens/token_number.h"
#include "tokens/token_text.h"

namespace taperix::tokens {
namespace {

// Fields a line needs: the code, the plane and the spelling.
constexpr std::size_t kRequiredFields = 3;

std::string CodeName(int code) {
  // Room for the dollar sign, two digits and the terminator; a code of three digits would be cut.
  char text[4];
  std::snprintf(text, sizeof text, "$%02X", static_cast<unsigned>(code));
  return text;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Why spelling cannot be one, or std::nullopt when its characters are fine.
std::optional<std::string> CharacterProblem(std::string_view spelling) {
  if (spelling.empty()) return "ist leer";
  for (const char c : spelling) {
    // Bytes from 80 up fail whether char is signed (below the blank) or unsigned (above the
    // tilde), so UTF-8 characters are refused.
    if (c < ' ' || c > '~') return "ist kein druckbares ASCII";
    if (c == '"') return "enthält ein Anführungszeichen";
  }
  // Only the exact four-character form is refused: "[1F]" fails, while "[AR05]" passes with its
  // six characters.
  if (spelling.size() == 4 && spelling[0] == '[' && spelling[3] == ']' && IsHexDigit(spelling[1]) &&
      IsHexDigit(spelling[2])) {
    return "hat die Form [HH] eines Codes";
  }
  return std::nullopt;
}

// The other code of plane whose token text or spelling reads the same as spelling, if any.
std::optional<int> Clash(std::string_view spelling, int code, std::uint8_t plane,
                         const TokenTables& tokens) {
  const auto same = [&](std::string_view other) {
    return plane == kCodeTable ? FoldAsciiCase(other) == FoldAsciiCase(spelling)
                               : other == spelling;
  };
  for (int other = 0; other < kTokenCodes; ++other) {
    // A code does not clash with itself, so its spelling may equal its own token text.
    if (other == code) continue;
    // The escape code shows the other plane's text (the quote), as the tokenizer reads it.
    const std::uint8_t shown = format::TableFor(static_cast<std::uint8_t>(other), plane);
    // The spelling is taken from the plane itself, even where the text compared below comes from
    // the other one.
    const TokenEntry& entry = tokens[static_cast<std::size_t>(other)][plane];
    if (same(TokenTextToUtf8(tokens[static_cast<std::size_t>(other)][shown].text)) ||
        (!entry.ascii.empty() && same(entry.ascii))) {
      return other;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string FoldAsciiCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    // Bytes of multibyte UTF-8 characters are never in A-Z, so folding cannot damage them, and no
    // locale takes part.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

void LoadAsciiFile(const std::filesystem::path& path, TokenTables& tokens) {
  LoadAsciiText(ReadTokenFileText(path), tokens);
}

void LoadAsciiText(std::string_view text, TokenTables& tokens) {
  for (const std::string_view line : SplitTokenLines(text)) {
    const std::vector<std::string> fields = SplitTokenFields(line);
    if (fields.empty() || fields[0].empty()) continue;
    const std::optional<std::int32_t> code = ParseTokenNumber(fields[0]);
    if (!code) {
      throw TokenFileError("'" + TokenTextToUtf8(fields[0]) + "' ist kein gültiger Integerwert");
    }
    // Must come before the code is used as a table index or passed to CodeName.
    if (*code < 0 || *code >= kTokenCodes) {
      throw TokenFileError("'" + TokenTextToUtf8(fields[0]) +
                           "' ist kein gültiger Tokencode (0 bis " +
                           std::to_string(kTokenCodes - 1) + ")");
    }
    // Tested after the code so that the message can name it, and before fields 1 and 2 are read.
    if (fields.size() < kRequiredFields) {
      throw TokenFileError("Zeile für " + CodeName(*code) +
                           ": erwartet werden Code, Ebene (code oder alpha) und Schreibweise");
    }
    std::uint8_t plane;
    // The plane name must match exactly; "Code" is refused.
    if (fields[1] == "code") {
      plane = kCodeTable;
    } else if (fields[1] == "alpha") {
      plane = kAlphaTable;
    } else {
      throw TokenFileError("'" + TokenTextToUtf8(fields[1]) +
                           "' ist keine Ebene (code oder alpha)");
    }
    const std::string& spelling = fields[2];
    // Start of a sentence that each of the three messages below completes.
    const std::string quoted =
        "Schreibweise '" + TokenTextToUtf8(spelling) + "' für " + CodeName(*code) + " ";
    if (const auto problem = CharacterProblem(spelling)) throw TokenFileError(quoted + *problem);
    TokenEntry& entry = tokens[static_cast<std::size_t>(*code)][plane];
    // Clash skips the line's own code, so a second spelling for it has to be caught here.
    if (!entry.ascii.empty()) {
      throw TokenFileError(quoted + "ist die zweite für diesen Code (die erste: '" + entry.ascii +
                           "')");
    }
    if (const auto other = Clash(spelling, *code, plane, tokens)) {
      throw TokenFileError(quoted + "ist mehrdeutig: sie liest sich schon als " + CodeName(*other));
    }
    entry.ascii = spelling;
  }
}

}  // namespace taperix::tokens
