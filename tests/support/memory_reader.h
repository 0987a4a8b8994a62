// An in-memory recording for decoder tests: the bytes of a whole file, with a count of reads.
#ifndef TAPERIX_TESTS_SUPPORT_MEMORY_READER_H_
#define TAPERIX_TESTS_SUPPORT_MEMORY_READER_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix::testing {

class MemoryReader final : public wave::SampleReader {
 public:
  explicit MemoryReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::uint16_t ReadSample(std::uint32_t position) override {
    ++reads_;
    return position < bytes_.size() ? bytes_[position] : wave::kMidLevel;
  }
  std::uint64_t Length() const override { return bytes_.size(); }

  long long reads() const { return reads_; }

 private:
  std::vector<std::uint8_t> bytes_;
  long long reads_ = 0;
};

// A header whose data are the samples behind data_start bytes of anything.
inline wave::WaveHeader HeaderFor(std::uint32_t data_start, std::uint32_t data_size) {
  wave::WaveHeader header;
  header.data_start = data_start;
  header.data_size = data_size;
  header.data_end = data_start + data_size;
  return header;
}

// data_start filler bytes (far from the mid level, so that reading them by mistake shows),
// then the samples.
inline std::vector<std::uint8_t> WithHeaderBytes(std::uint32_t data_start,
                                                 const std::vector<std::uint8_t>& samples) {
  std::vector<std::uint8_t> bytes(data_start, 0);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  return bytes;
}

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_MEMORY_READER_H_
