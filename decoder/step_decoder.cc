/*
 * Turns samples into numbered steps in two stages: FindLeadInEnd places the count window at the
 * end of the lead-in, then DecodeFrame reads frame after frame from there. The window in the
 * caller's state links them, since each frame resumes where the last one's counting stopped.
 * Without a lead-in no step is written.
 */
#include "decoder/step_decoder.h"

#include "decoder/frame_decoder.h"
#include "decoder/lead_in.h"

namespace taperix {
namespace {

constexpr int kLastStep = StepTable::kLastStep;
// The end marker (255, then 0) ends the decoding only from this step on.
constexpr int kFirstEndStep = 9;

}  // namespace

StepDecodeResult DecodeSteps(SampleReader& reader, const WaveHeader& header,
                             std::int32_t trigger_level, AnalyseState& state) {
  StepDecodeResult result;
  state.count_window.cycles = 0;
  const LeadInResult lead_in = FindLeadInEnd(state.count_window, reader, header, trigger_level);
  state.count_window = lead_in.window;
  result.trigger_start = lead_in.trigger_start;
  result.lead_in_found = lead_in.found;
  // DecodeFrame never sets the target itself, so it must be in place before the first frame.
  state.count_window.target = kBitTarget;
  state.table = kCodeTable;
  if (!lead_in.found) return result;

  int step = StepTable::kFirstStep;
  int previous_byte = -1;  // none before the first frame
  int byte = -1;
  while (true) {
    previous_byte = byte;
    const Frame frame = DecodeFrame(state.count_window, reader, header);
    // Advancing before storing puts the first frame at step -7; slot -8 is not written here.
    ++step;
    byte = frame.byte;
    if (byte == kAlphaSwitchCode) state.table ^= 1u;
    state.steps[step] = {frame.byte, state.table, frame.first_sample, frame.last_sample};
    // With 255 at step 8 and 0 at step 9 decoding ends; one step earlier the pair is stored as
    // ordinary bytes. The kLastStep test keeps the next store inside the table.
    if (step >= kLastStep || (previous_byte == 255 && byte == 0 && step >= kFirstEndStep)) break;
  }
  result.last_step = step;
  return result;
}

}  // namespace taperix
