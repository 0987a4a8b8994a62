// Turning the samples of a recording into decoded steps.
//
// Output contract: DecodeSteps finds the trigger point and the end of the lead-in, then decodes
// one frame per step from step -7 on into state.steps: each step's byte, the token table in force
// for it, and its first and last sample as data indices, by the block's rules (format/block.h):
// it stops after format::kLastStep or on the end marker. Steps it does not reach keep what an
// earlier decoding stored.
#ifndef TAPERIX_FAITHFUL_DECODER_STEP_DECODER_H_
#define TAPERIX_FAITHFUL_DECODER_STEP_DECODER_H_

#include <cstdint>

#include "faithful_decoder/crossings.h"
#include "faithful_decoder/step_table.h"
#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix::faithful_decoder {

// What persists from one analysis to the next: the counting window, the table in force and the
// steps, which a later analysis overwrites only as far as it decodes.
struct AnalyseState {
  CountWindow count_window;
  std::uint8_t table = 0;
  StepTable steps;
};

struct StepDecodeResult {
  std::int32_t trigger_start = -1;        // absolute position, -1: no sample reached the level
  bool lead_in_found = false;             // false: the lead-in walk ran to the end of the data
  int last_step = StepTable::kFirstStep;  // the last step decoded (kFirstStep: none)
};

StepDecodeResult DecodeSteps(wave::SampleReader& reader, const wave::WaveHeader& header,
                             std::int32_t trigger_level, AnalyseState& state);

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_STEP_DECODER_H_
