// A sample reader that passes reads on to another (usually the program's sample file) and counts
// them, so that tests can bound a decoding by the number of reads rather than by time.
#ifndef TAPERIX_TESTS_SUPPORT_COUNTING_READER_H_
#define TAPERIX_TESTS_SUPPORT_COUNTING_READER_H_

#include <cstdint>

#include "wave/sample_reader.h"

namespace taperix::testing {

class CountingReader final : public wave::SampleReader {
 public:
  explicit CountingReader(wave::SampleReader& inner) : inner_(inner) {}

  std::uint16_t ReadSample(std::uint32_t position) override {
    ++reads_;
    return inner_.ReadSample(position);
  }
  std::uint64_t Length() const override { return inner_.Length(); }

  std::uint64_t reads() const { return reads_; }

 private:
  wave::SampleReader& inner_;
  std::uint64_t reads_ = 0;
};

// The most reads a lead-in search may take on a file of length bytes: the trigger search reads
// each byte at most once, and the walk moves on by at least one sample per window of 16.
constexpr std::uint64_t LeadInReadBound(std::uint64_t length) { return length + 16 * (length + 1); }

// The most reads a whole decoding may take: the lead-in search, then at most 1031 frames of 12
// bits, each bit at most two windows of 46 samples.
constexpr std::uint64_t DecodingReadBound(std::uint64_t length) {
  return LeadInReadBound(length) + std::uint64_t{1031} * 12 * 2 * 46;
}

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_COUNTING_READER_H_
