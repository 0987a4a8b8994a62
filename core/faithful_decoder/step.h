// One step as the faithful decoder keeps it in its step table. Outside this folder a step is read
// as a format::DecodedByte of the program DecodedProgramOf (faithful_decoder/decoded_steps.h) makes.
#ifndef TAPERIX_FAITHFUL_DECODER_STEP_H_
#define TAPERIX_FAITHFUL_DECODER_STEP_H_

#include <cstdint>

namespace taperix::faithful_decoder {

struct Step {
  std::uint16_t code = 0;  // the decoded byte
  std::uint8_t table =
      0;  // the token table in force for it: format::kCodeTable or format::kAlphaTable
  // The frame's samples as data indices (index i is the sample at absolute position
  // data_start + i): where the count of its first bit began and where the count of its last bit
  // stopped, so that the byte can be found again among the samples.
  std::int32_t first_sample = 0;
  std::int32_t last_sample = 0;

  friend bool operator==(const Step&, const Step&) = default;
};

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_STEP_H_
