// Finding where the signal starts and where the lead-in tone before the first frame ends.
//
// Output contract: FindLeadInEnd returns the trigger point (an absolute position, or -1), whether
// the lead-in ended before the data did, and the counting window that ends on the first slow
// cycle; the frame decoder goes on from that window's last index.
#ifndef TAPERIX_FAITHFUL_DECODER_LEAD_IN_H_
#define TAPERIX_FAITHFUL_DECODER_LEAD_IN_H_

#include <cstdint>

#include "faithful_decoder/crossings.h"
#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix::faithful_decoder {

// The absolute position of the first sample at least trigger_level away from the mid level, or
// -1.
std::int32_t FindTriggerStart(wave::SampleReader& reader, const wave::WaveHeader& header,
                              std::int32_t trigger_level);

struct LeadInResult {
  CountWindow window;               // the window ending on the first slow cycle
  std::int32_t trigger_start = -1;  // what FindTriggerStart returned
  bool found = false;               // false: the walk ran to the end of the data
};

// From the trigger point, walks the lead-in one cycle per 16-sample window until a slow cycle
// follows more than 50 upward crossings. cycles goes on from the input's value.
LeadInResult FindLeadInEnd(CountWindow window, wave::SampleReader& reader, const wave::WaveHeader& header,
                           std::int32_t trigger_level);

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_LEAD_IN_H_
