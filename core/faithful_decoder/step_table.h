// The decoded steps of a recording, kept from one analysis to the next.
#ifndef TAPERIX_FAITHFUL_DECODER_STEP_TABLE_H_
#define TAPERIX_FAITHFUL_DECODER_STEP_TABLE_H_

#include <array>
#include <cassert>
#include <cstddef>
#include <span>

#include "faithful_decoder/step.h"
#include "format/block.h"

namespace taperix::faithful_decoder {

// Steps -8..1023. Nothing clears it: an analysis overwrites the steps it decodes and leaves the
// rest as an earlier one stored them, and the program text reads them all.
class StepTable {
 public:
  // One slot before the block's first step, so that "no step decoded" has a number too.
  static constexpr int kFirstStep = format::kFirstStep - 1;
  static constexpr int kLastStep = format::kLastStep;

  Step& operator[](int step) {
    assert(step >= kFirstStep && step <= kLastStep);
    return entries_[static_cast<std::size_t>(step - kFirstStep)];
  }
  const Step& operator[](int step) const {
    assert(step >= kFirstStep && step <= kLastStep);
    return entries_[static_cast<std::size_t>(step - kFirstStep)];
  }

  // Steps first..kLastStep; element 0 is step first.
  std::span<const Step> From(int first) const {
    assert(first >= kFirstStep && first <= kLastStep);
    return std::span<const Step>(entries_).subspan(static_cast<std::size_t>(first - kFirstStep));
  }

 private:
  std::array<Step, kLastStep - kFirstStep + 1> entries_{};
};

}  // namespace taperix::faithful_decoder

#endif  // TAPERIX_FAITHFUL_DECODER_STEP_TABLE_H_
