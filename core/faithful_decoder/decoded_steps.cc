/*
 * Copies the step table's entries into a format::DecodedProgram, then works out from them how the
 * block ended and where the lead-in and data lie. The lead-in's end is derived from the first
 * byte's position, so the bytes must be filled in first.
 */
#include "faithful_decoder/decoded_steps.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "format/block.h"

namespace taperix::faithful_decoder {

format::DecodedProgram DecodedProgramOf(const StepTable& steps, const StepDecodeResult& decoded,
                                        const wave::WaveHeader& header) {
  assert(decoded.lead_in_found);
  format::DecodedProgram program;
  program.bytes.reserve(format::IndexOfStep(decoded.last_step) + 1);
  for (int step = format::kFirstStep; step <= decoded.last_step; ++step) {
    const Step& read = steps[step];
    format::DecodedByte& byte = program.bytes.emplace_back();
    byte.step = step;
    byte.code = static_cast<std::uint8_t>(read.code);
    byte.table = read.table;
    byte.first_sample = read.first_sample;
    byte.last_sample = read.last_sample;
    byte.confidence = 1;
    byte.status = format::ByteStatus::kOk;
  }
  const int last = decoded.last_step;
  // The end marker is a pair, so a step before the last must exist; testing this first keeps
  // steps[last - 1] inside the table.
  const bool ended = last > format::kFirstStep &&
                     format::EndsBlock(static_cast<std::uint8_t>(steps[last - 1].code),
                                       static_cast<std::uint8_t>(steps[last].code), last);
  program.end = ended ? format::BlockEnd::kEnded : format::BlockEnd::kCutOff;
  if (!program.bytes.empty()) {
    program.data_first = program.bytes.front().first_sample;
    program.data_last = program.bytes.back().last_sample;
  }
  // The trigger is an absolute position: 1044 with data_start 44 gives index 1000. A trigger of -1
  // would come out negative and becomes 0.
  program.lead_in_first =
      std::max<std::int64_t>(0, std::int64_t{decoded.trigger_start} - header.data_start);
  program.lead_in_last = program.data_first - 1;
  return program;
}

}  // namespace taperix::faithful_decoder
