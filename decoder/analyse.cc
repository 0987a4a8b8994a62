#include "decoder/analyse.h"

#include <cstdio>

#include "tokens/program_text.h"
#include "tokens/token_file.h"
#include "wave/bit_helpers.h"
#include "wave/file_util.h"

namespace taperix {
namespace {

constexpr int kBitsPerFrame = 12;
constexpr std::int32_t kBitWindow = 46;
constexpr std::int32_t kBitTarget = 9;
// Nine crossings inside fewer samples than this are the fast tone: a 1 bit.
constexpr std::int32_t kOneBitSpan = 27;
constexpr int kFirstStep = -8;
constexpr int kLastStep = StepTable::kLastStep;
// The end marker (255, then 0) ends the decoding only from this step on.
constexpr int kFirstEndStep = 9;

// Counts the next bit window, starting one sample before where the last count stopped.
void CountNextWindow(CountWindow& window, SampleReader& reader, const WaveHeader& header) {
  window.first = window.last - 1;
  window.last = window.first + (kBitWindow - 1);
  window = CountCrossings(window, reader, header);
}

// One frame of twelve bits, first received in the most significant place.
std::int32_t DecodeFrame(CountWindow& window, SampleReader& reader, const WaveHeader& header) {
  std::int32_t value = 0;
  for (int bit = 0; bit < kBitsPerFrame; ++bit) {
    CountNextWindow(window, reader, header);
    value *= 2;
    if (window.last - window.first < kOneBitSpan) {
      value += 1;
      // A 1 bit lasts twice as many cycles: the second window only moves on.
      CountNextWindow(window, reader, header);
    }
  }
  return value;
}

}  // namespace

std::string FormatListingLine(int step, std::uint16_t code, const std::string& token_text) {
  char head[32];
  std::snprintf(head, sizeof head, "%3d : %s %3X ", step, ByteToBin(code).c_str(),
                static_cast<unsigned>(code));
  return head + token_text;
}

AnalyseResult DecodeRecording(SampleReader& reader, const WaveHeader& header,
                              std::int32_t trigger_level, const TokenTables& tokens,
                              AnalyseState& state) {
  AnalyseResult result;
  result.file_found = true;
  result.listing.emplace_back(kListingHeader);

  state.count_window.cycles = 0;
  int step = kFirstStep;
  const LeadInResult lead_in = FindLeadInEnd(state.count_window, reader, header, trigger_level);
  state.count_window = lead_in.window;
  result.trigger_start = lead_in.trigger_start;
  result.lead_in_found = lead_in.found;
  state.count_window.target = kBitTarget;
  state.table = kCodeTable;
  if (!lead_in.found) {
    // Nothing was decoded, so nothing this analysis could show: the view must not keep an
    // earlier analysis's text as if it were this one's.
    result.program_text = std::string();
    return result;
  }

  std::string token_text;
  int previous_byte = -1;  // none before the first frame
  int byte = -1;
  while (true) {
    previous_byte = byte;
    const std::int32_t value = DecodeFrame(state.count_window, reader, header);
    ++step;
    // The first bit received and the last three are dropped; the rest arrive LSB first.
    byte = MirrorByte(value >> 3);
    if (byte == kAlphaSwitchCode) state.table ^= 1u;
    if (step > 0) {
      token_text = tokens[static_cast<std::size_t>(byte)][state.table].text;
    }
    const auto code = static_cast<std::uint16_t>(byte);
    state.steps[step] = {code, state.table};
    result.token_texts.push_back(TokenTextToUtf8(token_text));
    result.listing.push_back(FormatListingLine(step, code, result.token_texts.back()));
    if (step >= kLastStep || (previous_byte == 255 && byte == 0 && step >= kFirstEndStep)) break;
  }
  result.last_step = step;
  result.program_text = BuildProgramText(state.steps, tokens);
  return result;
}

AnalyseResult Analyse(const std::filesystem::path& file_name, const WaveHeader& header,
                      std::int32_t trigger_level, const TokenTables& tokens, SampleFile& sample_file,
                      AnalyseState& state) {
  if (!detail::IsExistingFile(file_name)) {
    AnalyseResult result;
    result.listing.emplace_back(kListingHeader);
    return result;
  }
  // A file that exists but will not open reads as silence, which the lead-in walk rejects.
  sample_file.Open(file_name);
  AnalyseResult result = DecodeRecording(sample_file, header, trigger_level, tokens, state);
  sample_file.Close();
  return result;
}

}  // namespace taperix
