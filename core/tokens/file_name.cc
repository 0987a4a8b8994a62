/*
 * Converts between the last six leading bytes and the label they hold, a six-character name or a
 * three-digit number. For writing, NamedLeadingBytes turns text into alpha codes, spreads their
 * nibbles over the steps and then checks the finished bytes; NumberedLeadingBytes places decimal
 * digits instead. For reading, ReadFileLabel lets HasFx502pLayout choose between the two forms.
 * The Put functions change only the caller's array, and the token tables are only read.
 */
#include "tokens/file_name.h"

#include <algorithm>

#include "tokens/program_tokenizer.h"
#include "tokens/token_text.h"
#include "tokens/utf8.h"

namespace taperix::tokens {
namespace {

// Indices into LeadingBytes: step s is at s + 7.
constexpr std::size_t kStepMinus5 = 2;
constexpr std::size_t kStepMinus4 = 3;
constexpr std::size_t kStepMinus3 = 4;
// Steps -5 to -3 hold the low nibbles, steps -2 to 0 the high ones.
constexpr std::size_t kHighNibbleSteps = 3;
constexpr std::uint8_t kFx502pMark = 0x0A;

bool IsNameCharacter(std::string_view text) {
  // One byte exactly: an empty table text and a multibyte UTF-8 character both fail here.
  if (text.size() != 1) return false;
  const char c = text[0];
  return c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string Bracketed(std::uint8_t code) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {'[', kDigits[code >> 4], kDigits[code & 15], ']'};
}

}  // namespace

bool HasFx502pLayout(const LeadingBytes& bytes) {
  // Both conditions are needed to tell a number from a name. Read as a name, such bytes would have
  // FF for c1 and c2, FA for c6, and codes of F0 or above for c3 to c5.
  return (bytes[kStepMinus5] & 0x0F) == kFx502pMark &&
         std::all_of(bytes.begin() + kStepMinus3, bytes.end(),
                     [](std::uint8_t byte) { return byte == 0xFF; });
}

FileNameCodes FileNameCodesOf(const LeadingBytes& bytes) {
  FileNameCodes codes{};
  // Pair p (0 for steps -5/-2, 1 for -4/-1, 2 for -3/0) holds c(6-2p) in its low nibbles and
  // c(5-2p) in its high nibbles.
  for (std::size_t pair = 0; pair < kHighNibbleSteps; ++pair) {
    // With steps -5 to 0 as 12 01 01 77 99 33, pair 0 takes low = 12 and high = 77. That gives c6
    // = 72 and c5 = 71, so the pairs run from the end of the name to its start.
    const std::uint8_t low = bytes[kStepMinus5 + pair];
    const std::uint8_t high = bytes[kStepMinus5 + kHighNibbleSteps + pair];
    codes[5 - 2 * pair] = static_cast<std::uint8_t>((high & 0x0F) << 4 | (low & 0x0F));
    codes[4 - 2 * pair] = static_cast<std::uint8_t>((high & 0xF0) | (low >> 4));
  }
  return codes;
}

void PutFileNameCodes(const FileNameCodes& codes, LeadingBytes& bytes) {
  for (std::size_t pair = 0; pair < kHighNibbleSteps; ++pair) {
    const std::uint8_t later = codes[5 - 2 * pair];
    const std::uint8_t earlier = codes[4 - 2 * pair];
    // The inverse of FileNameCodesOf: c5 = 71 and c6 = 72 give 12 in step -5 and 77 in step -2.
    bytes[kStepMinus5 + pair] = static_cast<std::uint8_t>((earlier & 0x0F) << 4 | (later & 0x0F));
    bytes[kStepMinus5 + kHighNibbleSteps + pair] =
        static_cast<std::uint8_t>((earlier & 0xF0) | (later >> 4));
  }
}

std::optional<int> Fx502pFileNumber(const LeadingBytes& bytes) {
  if (!HasFx502pLayout(bytes)) return std::nullopt;
  const int d1 = bytes[kStepMinus4] >> 4;
  const int d2 = bytes[kStepMinus4] & 0x0F;
  const int d3 = bytes[kStepMinus5] >> 4;
  // The layout can match while a nibble is A to F. The result is then the same as for a foreign
  // layout, so a caller that must tell them apart asks HasFx502pLayout as well.
  if (d1 > 9 || d2 > 9 || d3 > 9) return std::nullopt;
  return d1 * 100 + d2 * 10 + d3;
}

void PutFx502pFileNumber(int number, LeadingBytes& bytes) {
  // Checked before the first write, so a refused number leaves bytes unchanged.
  if (number < 0 || number > kLargestFileNumber) {
    throw LeadingBytesError("a file number is 0 to " + std::to_string(kLargestFileNumber) +
                            ", not " + std::to_string(number));
  }
  const int d1 = number / 100;
  const int d2 = number / 10 % 10;
  const int d3 = number % 10;
  // Number 123 becomes 3A 12 FF FF FF FF; the first digit is in the second byte.
  bytes[kStepMinus5] = static_cast<std::uint8_t>(d3 << 4 | kFx502pMark);
  bytes[kStepMinus4] = static_cast<std::uint8_t>(d1 << 4 | d2);
  std::fill(bytes.begin() + kStepMinus3, bytes.end(), std::uint8_t{0xFF});
}

// Not fully reversible: FileNameCodesFor refuses brackets, so a name shown with "[HH]" cannot be
// entered again, and six blanks come out as an empty string.
std::string ReadableFileName(const FileNameCodes& codes, const TokenTables& tokens) {
  std::string name;
  for (const std::uint8_t code : codes) {
    const std::string text = TokenTextToUtf8(tokens[code][kAlphaTable].text);
    name += IsNameCharacter(text) ? text : Bracketed(code);
  }
  while (name.ends_with(' ')) name.pop_back();
  return name;
}

FileNameCodes FileNameCodesFor(std::string_view name, const TokenTables& tokens) {
  FileNameCodes codes;
  // Filled beforehand, so a short name needs no padding step after the loop.
  codes.fill(kAlphaBlankCode);
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < name.size()) {
    char32_t code_point = 0;
    // At least one byte is taken even when DecodeUtf8 returns 0, so the loop moves on through
    // malformed text.
    const std::size_t length = std::max<std::size_t>(1, DecodeUtf8(name.substr(pos), code_point));
    const std::string character(name.substr(pos, length));
    pos += length;
    // Tested before the character itself, so a seventh character is reported as too long even if
    // it is also not allowed. Trailing blanks count as well.
    if (count == codes.size()) {
      throw FileNameError(
          FileNameError::Problem::kTooLong, character,
          "a file name has at most " + std::to_string(kFileNameLength) + " characters");
    }
    std::optional<std::uint8_t> found;
    if (IsNameCharacter(character)) {
      // Several alpha codes may show a blank. Trying kAlphaBlankCode first gives a typed blank the
      // same code as the padding; the search below, which takes the lowest matching code, is then
      // skipped.
      const bool plain_blank =
          character == " " && TokenTextToUtf8(tokens[kAlphaBlankCode][kAlphaTable].text) == " ";
      if (plain_blank) found = kAlphaBlankCode;
      for (int code = 0; !found && code < kTokenCodes; ++code) {
        if (TokenTextToUtf8(tokens[code][kAlphaTable].text) == character) {
          found = static_cast<std::uint8_t>(code);
        }
      }
    }
    if (!found) {
      throw FileNameError(FileNameError::Problem::kNotNameCharacter, TokenTextToUtf8(character),
                          "'" + TokenTextToUtf8(character) +
                              "' cannot stand in a file name: only letters, digits and blanks "
                              "of the alpha table can");
    }
    codes[count++] = *found;
  }
  return codes;
}

LeadingBytes NamedLeadingBytes(std::string_view name, const TokenTables& tokens) {
  LeadingBytes bytes{kFileTypeMinus7, kFileTypeMinus6};
  PutFileNameCodes(FileNameCodesFor(name, tokens), bytes);
  // A pair such as "CL" at characters 1-2, 3-4 or 5-6 puts the escape code into a step, and the
  // decoders count escape codes among the leading bytes: the program would read as alpha text.
  if (LeadingBytesSwitchToAlpha(bytes)) {
    throw FileNameError(FileNameError::Problem::kSwitchesToAlpha, "",
                        "the file name '" + TokenTextToUtf8(name) +
                            "' would put an odd number of escape codes 2B among the leading "
                            "bytes (" +
                            FormatLeadingBytes(bytes) +
                            "), and the program would read as alpha text");
  }
  return bytes;
}

// Needs no escape-code check: the low nibble of step -5 is A, both nibbles of step -4 are decimal
// digits, and the other bytes are fixed values, so 2B cannot arise.
LeadingBytes NumberedLeadingBytes(int number) {
  LeadingBytes bytes{kFileTypeMinus7, kFileTypeMinus6};
  PutFx502pFileNumber(number, bytes);
  return bytes;
}

FileLabel ReadFileLabel(const LeadingBytes& bytes, const TokenTables& tokens) {
  FileLabel label;
  label.fx502p_layout = HasFx502pLayout(bytes);
  if (label.fx502p_layout) {
    label.number = Fx502pFileNumber(bytes);
  } else {
    label.name = ReadableFileName(FileNameCodesOf(bytes), tokens);
  }
  return label;
}

}  // namespace taperix::tokens
