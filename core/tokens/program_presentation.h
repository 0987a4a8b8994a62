// How a decoded program is shown, whichever decoder read it and whichever front end shows it: the
// code listing, each byte's token text, the program text (UTF-8 or pure ASCII) and what the
// leading bytes mean.
//
// Output contract of PresentProgram
// - listing[0] is the header line, listing[k + 1] belongs to program.bytes[k]: its step, its byte
//   in binary and hexadecimal and its token text (FormatListingLine). With the time and status
//   columns the token is padded to kTimedTokenColumns columns, so that the time in seconds (the
//   byte's first sample over sample_rate) stands under its heading, and a byte that is not ok
//   ends with its status word.
// - token_texts[k] belongs to program.bytes[k]: empty for the leading steps (-7 to 0), from step
//   1 on the UTF-8 token text of the byte's code in the byte's table.
// - text is BuildProgramText from step 0 (bytes[7]) on: std::nullopt when the program has no step
//   0 or its byte is 0.
// - leading_description is DescribeLeadingBytes of the first eight bytes (missing ones read as 0)
//   and of step 1 where it was decoded; file_label is ReadFileLabel of them, left empty unless
//   all eight were decoded.
// - not_ok counts the bytes whose status is not ok.
#ifndef TAPERIX_TOKENS_PROGRAM_PRESENTATION_H_
#define TAPERIX_TOKENS_PROGRAM_PRESENTATION_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/decoded_program.h"
#include "tokens/file_name.h"
#include "tokens/token_table.h"

namespace taperix::tokens {

// The listing's first line with the time and status columns: the plain listing's heading
// (kListingHeader) with the two columns added.
inline constexpr std::string_view kTimedListingHeader =
    "Step: Bin      Hex Code         Time  Status";
// The token column's width in the timed listing: wide enough for every shipped token.
inline constexpr std::size_t kTimedTokenColumns = 7;

struct PresentationOptions {
  // The scan's listing: each line gets the byte's start time and, when not ok, its status word.
  bool time_and_status = false;
  // Samples per second of the program's positions, for the times.
  double sample_rate = 0;
};

struct ProgramPresentation {
  std::vector<std::string> listing;
  std::vector<std::string> token_texts;
  std::optional<std::string> text;
  std::vector<std::string> leading_description;
  FileLabel file_label;
  int not_ok = 0;
};

ProgramPresentation PresentProgram(const format::DecodedProgram& program, const TokenTables& tokens,
                                   const PresentationOptions& options = {});

// The program text in pure 7-bit ASCII (BuildAsciiProgramText), from step 0 on; std::nullopt
// where PresentProgram's text is.
std::optional<std::string> PresentAsciiText(const format::DecodedProgram& program,
                                            const TokenTables& tokens);

// A byte's listing line for a listing with further columns after the token: the plain line
// (FormatListingLine) with the token padded to kTimedTokenColumns columns (Utf8Columns), so that
// what follows stands under its heading.
std::string PaddedListingLine(int step, std::uint8_t code, std::string_view token);

// A byte's timed listing line up to its time: PaddedListingLine, then the time in seconds. The
// status and any further columns are the caller's to append.
std::string TimedListingLine(int step, std::uint8_t code, std::string_view token, double seconds);

// "12.345": a time in seconds with millisecond resolution, as the listings and summaries show it.
std::string FormatSeconds(double seconds);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_PROGRAM_PRESENTATION_H_
