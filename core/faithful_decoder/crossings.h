// Counting crossings of the mid level inside a window of samples: the measure that both the
// lead-in search and the frame decoder read the tones by.
#ifndef TAPERIX_FAITHFUL_DECODER_CROSSINGS_H_
#define TAPERIX_FAITHFUL_DECODER_CROSSINGS_H_

#include <cstdint>

#include "faithful_decoder/sample_source.h"
#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix::faithful_decoder {

// A window of samples in data indices (index i is read at absolute position data_start + i).
struct CountWindow {
  std::int32_t first = 0;
  std::int32_t last = 0;    // in: last index of the window; out: where counting stopped
  std::int32_t target = 0;  // crossings after which counting stops
  std::int32_t cycles = 0;  // running count of upward crossings, never reset here

  friend bool operator==(const CountWindow&, const CountWindow&) = default;
};

// Counts crossings from first to last; stops right after the target-th. Every call starts in
// state "above". last becomes the stopping index, or input last + 1 when the window ran out.
CountWindow CountCrossings(CountWindow window, wave::SampleReader& reader, const wave::WaveHeader& header);

// The same count from a source made once for many counts; data_start is the header's.
CountWindow CountCrossings(CountWindow window, const SampleSource& source,
                           std::uint32_t data_start);

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_CROSSINGS_H_
