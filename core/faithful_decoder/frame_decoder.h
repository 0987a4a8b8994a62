// Reading one frame (format/frame.h) from the crossing counts and taking its byte out.
//
// Output contract: DecodeFrame moves the window past one frame and returns its byte (0..255)
// with the data indices where the frame's first bit count began and its last bit count stopped.
#ifndef TAPERIX_FAITHFUL_DECODER_FRAME_DECODER_H_
#define TAPERIX_FAITHFUL_DECODER_FRAME_DECODER_H_

#include <cstdint>

#include "faithful_decoder/crossings.h"
#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix::faithful_decoder {

// Crossings counted per bit window: the window of a frame's bit must have this target.
inline constexpr std::int32_t kBitTarget = 9;

struct Frame {
  std::uint16_t byte = 0;
  std::int32_t first_sample = 0;  // data index
  std::int32_t last_sample = 0;   // data index
};

// Decodes the frame that starts one sample before window.last and leaves window where the count
// of the frame's last bit stopped. window.target must be kBitTarget.
Frame DecodeFrame(CountWindow& window, wave::SampleReader& reader, const wave::WaveHeader& header);

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_FRAME_DECODER_H_
