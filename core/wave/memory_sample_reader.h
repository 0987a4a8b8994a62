// A recording held in memory, read byte-wise like the sample file, without any file.
#ifndef TAPERIX_WAVE_MEMORY_SAMPLE_READER_H_
#define TAPERIX_WAVE_MEMORY_SAMPLE_READER_H_

#include <cstdint>
#include <span>

#include "wave/sample_reader.h"

namespace taperix::wave {

// Reads the bytes of a whole recording (header included) by absolute position, as SampleFile
// reads the file holding them: a position at or past the end reads as kMidLevel. The bytes must
// outlive the reader.
class MemorySampleReader final : public SampleReader {
 public:
  explicit MemorySampleReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint16_t ReadSample(std::uint32_t position) override {
    return position < bytes_.size() ? bytes_[position] : kMidLevel;
  }
  std::uint64_t Length() const override { return bytes_.size(); }
  std::span<const std::uint8_t> Bytes() const override { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace taperix::wave

#endif  // TAPERIX_WAVE_MEMORY_SAMPLE_READER_H_
