#include "analysis/analysis.h"

#include <cstddef>

#include "tokens/listing.h"
#include "tokens/program_text.h"
#include "tokens/token_text.h"
#include "wave/file_util.h"

namespace taperix {

AnalyseResult AnalyseSamples(SampleReader& reader, const WaveHeader& header,
                             std::int32_t trigger_level, const TokenTables& tokens,
                             AnalyseState& state) {
  AnalyseResult result;
  result.file_found = true;
  result.listing.emplace_back(kListingHeader);

  const StepDecodeResult decoded = DecodeSteps(reader, header, trigger_level, state);
  result.trigger_start = decoded.trigger_start;
  result.lead_in_found = decoded.lead_in_found;
  if (!decoded.lead_in_found) {
    // Nothing was decoded, so nothing this analysis could show: a view must not keep an
    // earlier analysis's text as if it were this one's.
    result.program_text = std::string();
    return result;
  }

  const auto step_lines = static_cast<std::size_t>(decoded.last_step - StepTable::kFirstStep);
  result.listing.reserve(step_lines + 1);
  result.token_texts.reserve(step_lines);
  for (int step = StepTable::kFirstStep + 1; step <= decoded.last_step; ++step) {
    const Step& decoded_step = state.steps[step];
    // The leading steps before the program show no token.
    std::string& token_text = result.token_texts.emplace_back();
    if (step > 0) {
      AppendTokenTextUtf8(tokens[decoded_step.code][decoded_step.table].text, token_text);
    }
    result.listing.push_back(FormatListingLine(step, decoded_step.code, token_text));
  }
  result.last_step = decoded.last_step;
  result.program_text = BuildProgramText(state.steps.From(0), tokens);
  return result;
}

AnalyseResult Analyse(const std::filesystem::path& file_name, const WaveHeader& header,
                      std::int32_t trigger_level, const TokenTables& tokens,
                      SampleFile& sample_file, AnalyseState& state) {
  if (!IsExistingFile(file_name)) {
    AnalyseResult result;
    result.listing.emplace_back(kListingHeader);
    return result;
  }
  // A file that exists but will not open reads as silence, which the lead-in walk rejects.
  sample_file.Open(file_name);
  AnalyseResult result = AnalyseSamples(sample_file, header, trigger_level, tokens, state);
  sample_file.Close();
  return result;
}

std::string TriggerStatusText(std::int32_t trigger_start) {
  return "TriggerStartPos : " + std::to_string(trigger_start);
}

}  // namespace taperix
