// Fuzzes the tokenizer with any text against the shipped token tables: the only failure it may
// report is a ProgramTextError of a documented kind with a valid UTF-8 message and a place inside
// the text; a program it reads has 1 to 1023 steps and never the end code; and the round trip is
// stable: the program text of the codes it read reads back to codes whose program text is the
// same again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/decoded_program.h"
#include "fuzz/fuzz_support.h"
#include "tokens/program_text.h"
#include "tokens/program_tokenizer.h"

namespace taperix::fuzz {
namespace {

// The program text of codes as the decoder would show them: a nonzero step 0, then the codes,
// each in the table the escape codes before it (and itself) put in force.
std::string TextOf(const std::vector<std::uint8_t>& codes, const tokens::TokenTables& tokens) {
  std::vector<format::DecodedByte> steps(codes.size() + 1);
  steps[0].code = 1;
  std::uint8_t table = format::kCodeTable;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    table = format::TableFor(codes[i], table);
    steps[i + 1].code = codes[i];
    steps[i + 1].table = table;
  }
  const std::optional<std::string> text = tokens::BuildProgramText(steps, tokens);
  Check(text.has_value(), "no program text for a nonzero step 0");
  return *text;
}

void CheckCodes(const std::vector<std::uint8_t>& codes, std::string_view what) {
  Check(!codes.empty() && codes.size() <= static_cast<std::size_t>(tokens::kMaxProgramSteps),
        "a program of no or too many steps", what);
  for (const std::uint8_t code : codes) Check(code != format::kProgramEndCode, "the end code read", what);
}

std::size_t CountLines(std::string_view text) {
  std::size_t lines = 1;
  for (const char c : text) lines += c == '\n';
  return lines;
}

void CheckError(const tokens::ProgramTextError& error, std::string_view text) {
  using Kind = tokens::ProgramTextError::Kind;
  const Kind kind = error.kind();
  Check(kind == Kind::kEmpty || kind == Kind::kUnknownToken || kind == Kind::kUnclosedQuote ||
            kind == Kind::kEndCode || kind == Kind::kOnlyProgramArea || kind == Kind::kTooManySteps,
        "an error kind outside the set");
  const std::string_view message = error.what();
  Check(!message.empty() && IsValidUtf8(message), "error message empty or not UTF-8", message);
  Check(error.line() >= 0 && error.column() >= 0, "a negative place");
  Check(static_cast<std::size_t>(error.line()) <= CountLines(text), "an error past the last line");
  Check(static_cast<std::size_t>(error.column()) <= text.size() + 1,
        "an error past the line's end");
  if (kind == Kind::kEmpty) Check(error.line() == 0, "an empty text's error with a place");
}

}  // namespace
}  // namespace taperix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace taperix;
  using namespace taperix::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tokens::TokenTables& tokens = ShippedTables();
  static const tokens::ProgramTokenizer tokenizer(tokens);

  std::vector<std::uint8_t> codes;
  try {
    codes = tokenizer.Tokenize(text);
  } catch (const tokens::ProgramTextError& error) {
    CheckError(error, text);
    return 0;
  }
  CheckCodes(codes, "from the input");

  // A decoded program re-encoded: its text must read back, and to codes that show the same text.
  const std::string shown = TextOf(codes, tokens);
  std::vector<std::uint8_t> again;
  try {
    again = tokenizer.Tokenize(shown);
  } catch (const tokens::ProgramTextError& error) {
    Fail("the program text of codes it read does not read back", error.what());
  }
  CheckCodes(again, "from the round trip");
  Check(TextOf(again, tokens) == shown, "the round trip changed the program text", shown);
  return 0;
}
