/*
 * Turns decoded bytes into the texts a front end shows. PresentProgram walks the bytes once,
 * building listing lines and token texts side by side, then takes the program text and the
 * leading-byte facts from fixed positions in the same vector. Those positions rely on
 * program.bytes starting at step -7 without gaps, while the listing goes by each byte's own step.
 * TimedListingLine extends PaddedListingLine, which extends FormatListingLine.
 */
#include "tokens/program_presentation.h"

#include <cstdio>
#include <span>
#include <utility>

#include "format/block.h"
#include "tokens/ascii_program_text.h"
#include "tokens/leading_bytes.h"
#include "tokens/listing.h"
#include "tokens/program_text.h"
#include "tokens/token_text.h"
#include "tokens/utf8.h"

namespace taperix::tokens {
namespace {

// Step 0 and step 1 sit right after the first seven and all eight leading bytes.
constexpr std::size_t kStepZeroIndex = format::IndexOfStep(0);
constexpr std::size_t kStepOneIndex = format::IndexOfStep(format::kFirstProgramStep);

// The bytes from step 0 on, or nothing when the program has no step 0.
std::optional<std::span<const format::DecodedByte>> FromStepZero(
    const format::DecodedProgram& program) {
  // With seven bytes the last is step -1, so there is nothing to return; with eight the span holds
  // step 0 alone. The span points into program.bytes and must not outlive it.
  if (program.bytes.size() <= kStepZeroIndex) return std::nullopt;
  return std::span<const format::DecodedByte>(program.bytes).subspan(kStepZeroIndex);
}

}  // namespace

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

std::string PaddedListingLine(int step, std::uint8_t code, std::string_view token) {
  std::string line = FormatListingLine(step, code, token);
  // Tokens differ in width: pad them so that the columns after them stand one under the other,
  // under their headings.
  const std::size_t columns = Utf8Columns(token);
  // A token wider than the column stays whole and pushes the time to the right; without this check
  // the unsigned subtraction would wrap.
  if (columns < kTimedTokenColumns) line.append(kTimedTokenColumns - columns, ' ');
  return line;
}

std::string TimedListingLine(int step, std::uint8_t code, std::string_view token, double seconds) {
  std::string line = PaddedListingLine(step, code, token);
  char time[32];
  // Up to step 999 the head takes 19 columns, the token 7 and this field 10, so the time ends in
  // column 36, where "Time" ends in kTimedListingHeader.
  std::snprintf(time, sizeof time, "  %8.3f", seconds);
  line += time;
  return line;
}

ProgramPresentation PresentProgram(const format::DecodedProgram& program, const TokenTables& tokens,
                                   const PresentationOptions& options) {
  ProgramPresentation shown;
  shown.listing.reserve(program.bytes.size() + 1);
  shown.token_texts.reserve(program.bytes.size());
  shown.listing.emplace_back(options.time_and_status ? kTimedListingHeader : kListingHeader);
  for (const format::DecodedByte& byte : program.bytes) {
    // The leading steps before the program show no token.
    std::string& token = shown.token_texts.emplace_back();
    if (byte.step >= format::kFirstProgramStep) {
      AppendTokenTextUtf8(tokens[byte.code][byte.table].text, token);
    }
    const bool ok = byte.status == format::ByteStatus::kOk;
    if (!ok) ++shown.not_ok;
    if (!options.time_and_status) {
      shown.listing.push_back(FormatListingLine(byte.step, byte.code, token));
      continue;
    }
    // sample_rate defaults to 0, so a caller asking for times must set it: sample 88200 at 44100
    // gives 2.000.
    std::string line = TimedListingLine(
        byte.step, byte.code, token, static_cast<double>(byte.first_sample) / options.sample_rate);
    if (!ok) {
      line += "  ";
      line += format::ToString(byte.status);
    }
    shown.listing.push_back(std::move(line));
  }

  if (const auto from_zero = FromStepZero(program)) {
    shown.text = BuildProgramText(*from_zero, tokens);
  }
  std::optional<format::DecodedByte> step_one;
  if (program.bytes.size() > kStepOneIndex) step_one = program.bytes[kStepOneIndex];
  const LeadingBytes leading = LeadingBytesOf(program.bytes);
  shown.leading_description = DescribeLeadingBytes(leading, step_one, tokens);
  // Eight bytes are enough here, whereas step_one above needs a ninth.
  if (program.bytes.size() >= kStepOneIndex) shown.file_label = ReadFileLabel(leading, tokens);
  return shown;
}

std::optional<std::string> PresentAsciiText(const format::DecodedProgram& program,
                                            const TokenTables& tokens) {
  const auto from_zero = FromStepZero(program);
  if (!from_zero) return std::nullopt;
  return BuildAsciiProgramText(*from_zero, tokens);
}

}  // namespace taperix::tokens
