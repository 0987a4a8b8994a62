// Counting crossings of the mid level, finding the trigger point, and walking the lead-in.
#ifndef TAPERIX_DECODER_COUNT_WINDOW_H_
#define TAPERIX_DECODER_COUNT_WINDOW_H_

#include <cstdint>
#include <string>

#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix {

// A window of samples in data indices (index i is read at absolute position DataStart + i).
struct CountWindow {
  std::int32_t first = 0;
  std::int32_t last = 0;    // in: last index of the window; out: where counting stopped
  std::int32_t target = 0;  // crossings after which counting stops
  std::int32_t cycles = 0;  // running count of upward crossings, never reset here

  friend bool operator==(const CountWindow&, const CountWindow&) = default;
};

// Counts crossings from First to Last; stops right after the Target-th. Every call starts in
// state "above". Last becomes the stopping index, or input Last + 1 when the window ran out.
CountWindow CountCrossings(CountWindow window, SampleReader& reader, const WaveHeader& header);

// The absolute position of the first sample at least trigger_level away from 128, or -1.
std::int32_t FindTriggerStart(SampleReader& reader, const WaveHeader& header,
                              std::int32_t trigger_level);

struct LeadInResult {
  CountWindow window;              // the window ending on the first slow cycle
  std::int32_t trigger_start = -1;  // what FindTriggerStart returned
  bool found = false;               // false: the walk ran to the end of the data
};

// From the trigger point, walks the lead-in one cycle per 16-sample window until a slow cycle
// follows more than 50 upward crossings. Cycles goes on from the input's value.
LeadInResult FindLeadInEnd(CountWindow window, SampleReader& reader, const WaveHeader& header,
                        std::int32_t trigger_level);

// What the status bar shows for a trigger search result: "TriggerStartPos : " and the value.
std::string TriggerStatusText(std::int32_t trigger_start);

}  // namespace taperix

#endif  // TAPERIX_DECODER_COUNT_WINDOW_H_
