/*
 * Works out by plain means what decoding known bytes must give, as a yardstick apart from the
 * decoder. ExpectedDecoding walks the bytes once, tracking the table in force, to collect steps
 * and listing lines, then walks the collected steps again for the program text. MakeGoldenTokens
 * supplies token tables to go with it, and ExpectedTriggerStart stands apart and looks at raw
 * samples only.
 */
#include "tests/support/golden.h"

#include <stdexcept>

#include "tokens/token_file.h"
#include "tokens/token_text.h"

namespace taperix::testing {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string TwoHexDigits(unsigned value) {
  return {kHexDigits[(value >> 4) & 15], kHexDigits[value & 15]};
}

std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Built character by character rather than with a format string, so that a mistake in the
// decoder's format cannot hide behind the same mistake here.
std::string ListingLine(int step, unsigned code, const std::string& token_text) {
  std::string bits;
  for (int bit = 7; bit >= 0; --bit) bits += ((code >> bit) & 1u) != 0 ? '1' : '0';
  std::string hex = TwoHexDigits(code);
  // Only one leading zero goes, so 05 shows as "5" and 00 still shows as "0".
  if (hex[0] == '0') hex.erase(0, 1);
  return PadLeft(std::to_string(step), 3) + " : " + bits + " " + PadLeft(hex, 3) + " " + token_text;
}

}  // namespace

tokens::TokenTables MakeGoldenTokens() {
  tokens::TokenTables tokens{};
  for (unsigned code = 0; code < 256; ++code) {
    tokens[code][0].text = "T" + TwoHexDigits(code);
    tokens[code][1].text = code >= 0x41 && code <= 0x5A ? std::string(1, static_cast<char>(code))
                                                        : "a" + TwoHexDigits(code);
  }
  tokens[0x0D][0].new_line = true;
  tokens[0x0A][1].new_line = true;
  // The exceptions must come after the loop, which would overwrite these texts.
  tokens[0xFE][0].text.clear();
  tokens[0xFE][1].text.clear();
  tokens[0x5B][1].text = "\xC3\x84";  // Ä
  return tokens;
}

GoldenDecoding ExpectedDecoding(std::span<const std::uint8_t> bytes, const tokens::TokenTables& tokens) {
  GoldenDecoding golden;
  golden.listing.emplace_back("Step: Bin      Hex Code");
  unsigned table = 0;
  std::string token_text;
  for (std::size_t i = 0;; ++i) {
    // Bytes without an end marker must reach index 1030, which is step 1023.
    if (i >= bytes.size()) throw std::invalid_argument("the bytes end before the decoding does");
    const int step = static_cast<int>(i) - 7;
    const unsigned code = bytes[i];
    // Switching before the step is stored gives the 43 itself the new table, in the listing as in
    // the program text.
    if (code == 43) table = 1 - table;
    // Steps -7 to 0 are listed with the text still empty.
    if (step >= 1) token_text = tokens::TokenTextToUtf8(tokens[code][table].text);
    golden.steps.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint8_t>(table)});
    golden.listing.push_back(ListingLine(step, code, token_text));
    golden.last_step = step;
    // The 0 must stand at index 16 (step 9) or later; an earlier 255 and 0 are ordinary steps. So
    // at least 17 steps exist after the loop, and reading index 7 is within bounds.
    const bool end_marker = i > 0 && bytes[i - 1] == 255 && code == 0 && step >= 9;
    if (end_marker || step == 1023) break;
  }

  // Step 0 is at index 7 of the steps, the program starts at index 8.
  if (golden.steps[7].code == 0) return golden;
  std::string text;
  // The text stops at the first 255, even one too early to end the decoding, so the listing may
  // run on further than the text.
  for (std::size_t i = 8; i < golden.steps.size() && golden.steps[i].code != 255; ++i) {
    const faithful_decoder::Step& step = golden.steps[i];
    const tokens::TokenEntry& token = tokens[step.code][step.table];
    text += tokens::TokenTextToUtf8(token.text);
    // The blank follows an empty text too: FE in table 0 adds a lone blank.
    if (step.table == 0) text += " ";
    if (token.new_line) text += "\n";
  }
  golden.program_text = text;
  return golden;
}

std::int32_t ExpectedTriggerStart(std::span<const std::uint8_t> samples, std::uint32_t data_start,
                                  int level) {
  // Written as i + 1 because size() - 1 would wrap around for an empty span.
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    const int distance = samples[i] > 128 ? samples[i] - 128 : 128 - samples[i];
    if (distance >= level) return static_cast<std::int32_t>(data_start + i);
  }
  return -1;
}

}  // namespace taperix::testing
