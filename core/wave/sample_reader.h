// Byte-wise access to a recording by absolute file position.
#ifndef TAPERIX_WAVE_SAMPLE_READER_H_
#define TAPERIX_WAVE_SAMPLE_READER_H_

#include <cstdint>
#include <span>

namespace taperix::wave {

// The mid level of the signal; also what a failed read yields, so that a failure reads as silence.
inline constexpr std::uint16_t kMidLevel = 128;

// What the decoder, and anything else that reads a recording, reads samples through. SampleFile
// is the program's own reader; benchmarks and tests plug in others.
class SampleReader {
 public:
  virtual ~SampleReader() = default;

  // The byte at an absolute position, 0..255, or kMidLevel when it cannot be read.
  virtual std::uint16_t ReadSample(std::uint32_t position) = 0;

  // How many bytes the source really holds (0 when nothing is open). Loops that trust a header's
  // sizes bound themselves by this too, so a lying header cannot make them run for billions of
  // failed reads.
  virtual std::uint64_t Length() const = 0;

  // The whole source, when the reader holds it in memory: byte i is what ReadSample(i) gives for
  // every i below its size, and every position past it reads as kMidLevel. Empty when the reader
  // has no such view; callers then read sample by sample. Loops that read millions of samples
  // use it to skip a call per sample.
  virtual std::span<const std::uint8_t> Bytes() const { return {}; }
};

}  // namespace taperix::wave

#endif  // TAPERIX_WAVE_SAMPLE_READER_H_
