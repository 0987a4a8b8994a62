#include "analysis/analysis.h"

#include <utility>

#include "faithful_decoder/decoded_steps.h"
#include "tokens/listing.h"
#include "tokens/program_presentation.h"
#include "wave/file_util.h"

namespace taperix::analysis {

AnalyseResult AnalyseSamples(wave::SampleReader& reader, const wave::WaveHeader& header,
                             std::int32_t trigger_level, const tokens::TokenTables& tokens,
                             faithful_decoder::AnalyseState& state) {
  AnalyseResult result;
  result.file_found = true;

  const faithful_decoder::StepDecodeResult decoded = faithful_decoder::DecodeSteps(reader, header, trigger_level, state);
  result.trigger_start = decoded.trigger_start;
  result.lead_in_found = decoded.lead_in_found;
  if (!decoded.lead_in_found) {
    result.listing.emplace_back(tokens::kListingHeader);
    // Nothing was decoded, so nothing this analysis could show: a view must not keep an
    // earlier analysis's text as if it were this one's.
    result.program_text = std::string();
    return result;
  }

  result.last_step = decoded.last_step;
  result.program = faithful_decoder::DecodedProgramOf(state.steps, decoded, header);
  tokens::ProgramPresentation shown = tokens::PresentProgram(*result.program, tokens);
  result.listing = std::move(shown.listing);
  result.token_texts = std::move(shown.token_texts);
  result.program_text = std::move(shown.text);
  return result;
}

AnalyseResult Analyse(const std::filesystem::path& file_name, const wave::WaveHeader& header,
                      std::int32_t trigger_level, const tokens::TokenTables& tokens,
                      wave::SampleFile& sample_file, faithful_decoder::AnalyseState& state) {
  if (!wave::IsExistingFile(file_name)) {
    AnalyseResult result;
    result.listing.emplace_back(tokens::kListingHeader);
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

}  // namespace taperix::analysis
