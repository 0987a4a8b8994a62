// Turning one decoded recording into the text the analyse command prints.
#ifndef TAPERIX_CLI_ANALYSE_OUTPUT_H_
#define TAPERIX_CLI_ANALYSE_OUTPUT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/analysis.h"
#include "wave/wave_header.h"

namespace taperix::cli {

// Everything known about one recording after its analysis.
struct DecodedRecording {
  std::string_view file;
  const wave::WaveHeader& header;
  std::int32_t trigger_level;
  const analysis::AnalyseResult& result;
  const std::string& program_text;  // UTF-8; empty when there is no program
};

// The code listing (its header line first, one line per step), then a blank line, then the
// program text and one line feed; with only one of listing or text, that part alone.
std::string FormatListingAndText(const DecodedRecording& recording, bool listing, bool text);

// One JSON object on one line, ending in a line feed: the file, its header fields, the trigger
// level and point, whether the lead-in was found, every step with its code, table and token text,
// and the program text.
std::string FormatJsonLine(const DecodedRecording& recording);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_ANALYSE_OUTPUT_H_
