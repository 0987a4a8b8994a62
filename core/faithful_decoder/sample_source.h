// Where the crossing counter reads its samples from.
#ifndef TAPERIX_FAITHFUL_DECODER_SAMPLE_SOURCE_H_
#define TAPERIX_FAITHFUL_DECODER_SAMPLE_SOURCE_H_

#include <cstdint>
#include <span>

#include "wave/sample_reader.h"

namespace taperix::faithful_decoder {

// A reader's samples: straight from its bytes when it holds them in memory, through the reader
// otherwise; the same values either way. Made once for many counts, so that a decoder reading
// a frame's windows one after the other asks the reader for its bytes once, not per window. The
// reader must outlive it.
class SampleSource {
 public:
  explicit SampleSource(wave::SampleReader& reader) : reader_(&reader), bytes_(reader.Bytes()) {}

  wave::SampleReader& reader() const { return *reader_; }
  // Empty when the reader has no bytes in memory.
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  wave::SampleReader* reader_;
  std::span<const std::uint8_t> bytes_;
};

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_SAMPLE_SOURCE_H_
