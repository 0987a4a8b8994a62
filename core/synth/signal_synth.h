// The float signal synthesizer: bytes to the cassette-interface signal at any sample rate, played
// by a tape that may run fast, slow or unevenly, together with where each frame lies.
#ifndef TAPERIX_SYNTH_SIGNAL_SYNTH_H_
#define TAPERIX_SYNTH_SIGNAL_SYNTH_H_

#include <cstdint>
#include <span>
#include <vector>

#include "format/frame.h"
#include "format/tones.h"

namespace taperix::synth {

// How the tape moves past the head: a steady speed with a slow (wow) and a fast (flutter)
// sinusoidal swing on top. Depths are relative: 0.02 is a swing of plus and minus 2 %.
struct TapeMotion {
  double speed = 1.0;  // >1 plays faster: higher tones, shorter bits
  double wow_depth = 0.0;
  double wow_hz = 0.5;
  double flutter_depth = 0.0;
  double flutter_hz = 9.0;
  // The speed changes steadily by this much per second of playback, as a tired motor's does:
  // from speed at the start to speed + drift_per_second * t.
  double drift_per_second = 0.0;
};

struct SignalOptions {
  double sample_rate = 44100.0;
  double high_hz = format::kNominalHighHz;  // a 1 bit is 8 cycles; the lead-in and trailer too
  double low_hz = format::kNominalLowHz;    // a 0 bit is 4 cycles of this tone
  double amplitude = 1.0;   // peak of the tones
  double leading_silence_seconds = 0.1;
  double lead_in_seconds = 2.0;
  double trailer_seconds = 0.1;
  double trailing_silence_seconds = 0.1;
  format::ParitySense parity = format::ParitySense::kEven;
  TapeMotion motion;
  // Frames (by index) recorded broken: the parity bit inverted, or the last stop bit a 0.
  std::vector<std::size_t> wrong_parity;
  std::vector<std::size_t> wrong_stop;
};

// Where a frame lies: its first and last sample.
struct FramePlace {
  std::int64_t first_sample = 0;
  std::int64_t last_sample = 0;
};

struct SynthesizedSignal {
  std::vector<float> samples;
  std::int64_t lead_in_first = 0;  // first sample of the lead-in tone
  std::int64_t lead_in_last = 0;   // last sample before the first frame
  std::vector<FramePlace> frames;  // one per byte, in order
};

// The lead-in, one frame per byte (format/frame.h), the trailer, with silence before and after. The
// tones are phase-continuous and every bit holds whole cycles on the tape. Throws
// std::invalid_argument for a rate, tone or speed that is not positive.
SynthesizedSignal SynthesizeSignal(std::span<const std::uint8_t> bytes,
                                   const SignalOptions& options = {});

}  // namespace taperix::synth

#endif  // TAPERIX_SYNTH_SIGNAL_SYNTH_H_
