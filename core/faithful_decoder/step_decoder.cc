/*
 * Finds the end of the lead-in, then decodes frame after frame into the step table until the block
 * ends or the table's last step is filled. The count window in the shared state carries the
 * position: each frame starts from where the last one stopped.
 */
#include "faithful_decoder/step_decoder.h"

#include "faithful_decoder/frame_decoder.h"
#include "faithful_decoder/lead_in.h"
#include "format/block.h"

namespace taperix::faithful_decoder {
StepDecodeResult DecodeSteps(wave::SampleReader& reader, const wave::WaveHeader& header,
                             std::int32_t trigger_level, AnalyseState& state) {
  StepDecodeResult result;
  // FindLeadInEnd goes on from the count it is given, so cycles left from an earlier run could end
  // the walk too early.
  state.count_window.cycles = 0;
  const LeadInResult lead_in = FindLeadInEnd(state.count_window, reader, header, trigger_level);
  state.count_window = lead_in.window;
  result.trigger_start = lead_in.trigger_start;
  result.lead_in_found = lead_in.found;
  // The lead-in walk leaves its own target of 3 in the window, but DecodeFrame needs kBitTarget.
  state.count_window.target = kBitTarget;
  state.table = format::kCodeTable;
  if (!lead_in.found) return result;

  format::BlockSequence sequence;
  int step = StepTable::kFirstStep;
  while (true) {
    const Frame frame = DecodeFrame(state.count_window, reader, header);
    const format::BlockSequence::Placed placed =
        sequence.Next(static_cast<std::uint8_t>(frame.byte));
    step = placed.step;
    state.table = placed.table;
    state.steps[step] = {frame.byte, state.table, frame.first_sample, frame.last_sample};
    if (placed.ends_block || step >= format::kLastStep) break;
  }
  result.last_step = step;
  return result;
}

}  // namespace taperix::faithful_decoder
