// The decoded steps of a recording.
#ifndef TAPERIX_DECODER_STEP_TABLE_H_
#define TAPERIX_DECODER_STEP_TABLE_H_

#include <array>
#include <cassert>
#include <cstdint>

namespace taperix {

struct Step {
  std::uint16_t code = 0;  // the decoded byte
  std::uint8_t table = 0;  // the token table in force for it: 0 code, 1 alphabet

  friend bool operator==(const Step&, const Step&) = default;
};

// Steps -8..1023. Nothing clears it: an analysis overwrites the steps it decodes and leaves the
// rest as an earlier one stored them.
class StepTable {
 public:
  static constexpr int kFirstStep = -8;
  static constexpr int kLastStep = 1023;

  Step& operator[](int step) {
    assert(step >= kFirstStep && step <= kLastStep);
    return entries_[static_cast<std::size_t>(step - kFirstStep)];
  }
  const Step& operator[](int step) const {
    assert(step >= kFirstStep && step <= kLastStep);
    return entries_[static_cast<std::size_t>(step - kFirstStep)];
  }

 private:
  std::array<Step, kLastStep - kFirstStep + 1> entries_{};
};

}  // namespace taperix

#endif  // TAPERIX_DECODER_STEP_TABLE_H_
