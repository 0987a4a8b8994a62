// Where two scans of the same samples differ first, for tests and the fuzzer that scan them
// twice (in blocks of other sizes, say). Header only, so that the fuzzer's instrumented build and
// the tests' build both take it.
#ifndef TAPERIX_TESTS_SUPPORT_SCAN_DIFFERENCE_H_
#define TAPERIX_TESTS_SUPPORT_SCAN_DIFFERENCE_H_

#include <cmath>
#include <string>
#include <vector>

#include "format/decoded_program.h"

namespace taperix::testing {

using format::DecodedByte;
using format::DecodedProgram;

// A confidence summed over other stretches of the store may differ in its last bits, which no
// decision rests on.
inline constexpr double kConfidenceTolerance = 1e-6;

// Where two scans differ first, or empty when they agree in every field.
inline std::string FirstDifference(const std::vector<DecodedProgram>& a,
                                   const std::vector<DecodedProgram>& b) {
  if (a.size() != b.size()) {
    return std::to_string(a.size()) + " against " + std::to_string(b.size()) + " programs";
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const DecodedProgram& x = a[i];
    const DecodedProgram& y = b[i];
    const std::string at = "program " + std::to_string(i) + ": ";
    if (x.lead_in_first != y.lead_in_first || x.lead_in_last != y.lead_in_last ||
        x.data_first != y.data_first || x.data_last != y.data_last) {
      return at + "positions " + std::to_string(x.lead_in_first) + " " +
             std::to_string(x.lead_in_last) + " " + std::to_string(x.data_first) + " " +
             std::to_string(x.data_last) + " against " + std::to_string(y.lead_in_first) + " " +
             std::to_string(y.lead_in_last) + " " + std::to_string(y.data_first) + " " +
             std::to_string(y.data_last);
    }
    if (std::abs(x.speed - y.speed) > 1e-9 || x.parity != y.parity || x.end != y.end) {
      return at + "speed, parity or end";
    }
    if (x.bytes.size() != y.bytes.size()) {
      return at + std::to_string(x.bytes.size()) + " against " + std::to_string(y.bytes.size()) +
             " bytes";
    }
    for (std::size_t k = 0; k < x.bytes.size(); ++k) {
      const DecodedByte& p = x.bytes[k];
      const DecodedByte& q = y.bytes[k];
      if (p.code != q.code || p.table != q.table || p.status != q.status ||
          p.first_sample != q.first_sample || p.last_sample != q.last_sample ||
          std::abs(p.confidence - q.confidence) > kConfidenceTolerance) {
        return at + "byte " + std::to_string(k) + ": code " + std::to_string(p.code) + "/" +
               std::to_string(q.code) + ", samples " + std::to_string(p.first_sample) + "/" +
               std::to_string(q.first_sample) + ", confidence " + std::to_string(p.confidence) +
               "/" + std::to_string(q.confidence);
      }
    }
  }
  return {};
}

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_SCAN_DIFFERENCE_H_
