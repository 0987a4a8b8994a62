// The Analyse command's core: from a recording to the decoded steps and the code listing.
#ifndef TAPERIX_DECODER_ANALYSE_H_
#define TAPERIX_DECODER_ANALYSE_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decoder/count_window.h"
#include "decoder/step_table.h"
#include "tokens/token_table.h"
#include "wave/sample_file.h"
#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix {

inline constexpr std::uint16_t kAlphaSwitchCode = 43;
inline const char* const kListingHeader = "Step: Bin      Hex Code";

// What persists from one analysis to the next (the window owns one of these).
struct AnalyseState {
  CountWindow count_window;
  std::uint8_t table = 0;
  StepTable steps;
};

struct AnalyseResult {
  bool file_found = false;          // false: the file was missing, nothing else happened
  std::int32_t trigger_start = -1;  // valid when file_found
  bool lead_in_found = false;       // false: the lead-in walk ran to the end of the data
  int last_step = -8;               // the last step decoded (-8: none)
  // The code listing: the header line, then one line per decoded step. Token texts are UTF-8.
  std::vector<std::string> listing;
  // The token text of each decoded step as its listing line shows it (UTF-8; empty for the leading
  // steps): token_texts[k] belongs to listing[k + 1].
  std::vector<std::string> token_texts;
  // The program text view's new whole content, UTF-8. std::nullopt: the view keeps what it
  // shows (no file, or the byte at step 0 is 0). An empty string after a lead-in that was not
  // found, so that no earlier analysis's text stands as this one's result.
  std::optional<std::string> program_text;
};

// One listing line: "%3d : %s %3x %s" with upper-case hexadecimal; token_text is UTF-8.
std::string FormatListingLine(int step, std::uint16_t code, const std::string& token_text);

// Runs the Analyse command on file_name with the header read by the Open command: tests that the
// file exists, opens it as sample_file, decodes it and closes it again.
AnalyseResult Analyse(const std::filesystem::path& file_name, const WaveHeader& header,
                      std::int32_t trigger_level, const TokenTables& tokens, SampleFile& sample_file,
                      AnalyseState& state);

// The decoding itself on a source that is already open: trigger search, lead-in walk, frames,
// listing and program text. Analyse calls it; benchmarks and tests plug in other readers.
AnalyseResult DecodeRecording(SampleReader& reader, const WaveHeader& header,
                              std::int32_t trigger_level, const TokenTables& tokens,
                              AnalyseState& state);

}  // namespace taperix

#endif  // TAPERIX_DECODER_ANALYSE_H_
