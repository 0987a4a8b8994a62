// The Analyse command for both front ends: decodes a recording into steps and shows them as the
// decoded program (faithful_decoder/decoded_steps.h) with its code listing, token texts and program text
// (tokens/program_presentation.h).
#ifndef TAPERIX_ANALYSIS_ANALYSIS_H_
#define TAPERIX_ANALYSIS_ANALYSIS_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "faithful_decoder/step_decoder.h"
#include "format/decoded_program.h"
#include "tokens/token_table.h"
#include "wave/sample_file.h"
#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix::analysis {

struct AnalyseResult {
  bool file_found = false;                // false: the file was missing, nothing else happened
  std::int32_t trigger_start = -1;        // valid when file_found
  bool lead_in_found = false;             // false: the lead-in walk ran to the end of the data
  int last_step = faithful_decoder::StepTable::kFirstStep;  // the last step decoded (kFirstStep: none)
  // The steps decoded now, -7 to last_step; std::nullopt when the lead-in was not found.
  std::optional<format::DecodedProgram> program;
  // The code listing: the header line, then one line per decoded step. Token texts are UTF-8.
  std::vector<std::string> listing;
  // The token text of each decoded step as its listing line shows it (UTF-8; empty for the leading
  // steps): token_texts[k] belongs to listing[k + 1].
  std::vector<std::string> token_texts;
  // The program text's new whole content, UTF-8. std::nullopt: a view keeps what it shows (no
  // file, or the byte at step 0 is 0). An empty string after a lead-in that was not found, so
  // that no earlier analysis's text stands as this one's result.
  std::optional<std::string> program_text;
};

// Analyses file_name with the header read when it was opened: tests that the file exists, opens
// it as sample_file, decodes it and closes it again.
AnalyseResult Analyse(const std::filesystem::path& file_name, const wave::WaveHeader& header,
                      std::int32_t trigger_level, const tokens::TokenTables& tokens,
                      wave::SampleFile& sample_file, faithful_decoder::AnalyseState& state);

// The analysis on a source that is already open: trigger search, lead-in walk, frames, listing
// and program text. Analyse calls it; benchmarks, tests and fuzz targets plug in other readers.
AnalyseResult AnalyseSamples(wave::SampleReader& reader, const wave::WaveHeader& header,
                             std::int32_t trigger_level, const tokens::TokenTables& tokens,
                             faithful_decoder::AnalyseState& state);

// The status text for a trigger search result: "TriggerStartPos : " and the value.
std::string TriggerStatusText(std::int32_t trigger_start);

}  // namespace taperix::analysis

#endif  // TAPERIX_ANALYSIS_ANALYSIS_H_
