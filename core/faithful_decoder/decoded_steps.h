// The steps the faithful decoder read, as the decoded program that the listing, the program text
// and the front ends read for either decoder.
//
// Output contract of DecodedProgramOf
// - bytes: steps -7 to decoded.last_step, each with its code, its table and its first and last
//   sample, which are the step table's data indices (index i is the sample at byte data_start + i
//   of the file, of the 8-bit mono recordings Analyse reads): the positions format::DecodedProgram
//   counts.
// - Analyse counts crossings and takes the data bits alone: it checks neither the parity bit nor
//   the stop bits and measures no margin. Every byte is therefore ok with confidence 1, parity is
//   the default even sense and speed is 1; none of them was measured.
// - end is kEnded when the last two steps are the end marker (format::EndsBlock), kCutOff when the
//   decoder stopped at its step limit without one. No breaks: Analyse reads on through anything.
// - lead_in_first is the trigger point as a data index, lead_in_last the sample before the first
//   frame, data_first and data_last the first frame's first and the last frame's last sample.
// Only for a result whose lead-in was found (decoded.lead_in_found): without one nothing was read.
#ifndef TAPERIX_FAITHFUL_DECODER_DECODED_STEPS_H_
#define TAPERIX_FAITHFUL_DECODER_DECODED_STEPS_H_

#include "faithful_decoder/step_decoder.h"
#include "format/decoded_program.h"
#include "wave/wave_header.h"

namespace taperix::faithful_decoder {

format::DecodedProgram DecodedProgramOf(const StepTable& steps, const StepDecodeResult& decoded,
                                        const wave::WaveHeader& header);

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_DECODED_STEPS_H_
