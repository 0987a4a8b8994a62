/*
 * Checks a program's codes first and then lays out leading bytes, codes and end marker in one
 * vector, so that a refused program builds no bytes.
 */
#include "tokens/program_block.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tokens/program_tokenizer.h"

namespace taperix::tokens {

std::vector<std::uint8_t> BuildProgramBlock(const LeadingBytes& leading,
                                            std::span<const std::uint8_t> codes) {
  if (codes.empty()) throw std::invalid_argument("a program needs at least one step");
  if (codes.size() > static_cast<std::size_t>(kMaxProgramSteps)) {
    throw std::invalid_argument("a program has at most " + std::to_string(kMaxProgramSteps) +
                                " steps, not " + std::to_string(codes.size()));
  }
  // BuildProgramText stops at the first FF, so one among the codes would cut off the steps after
  // it.
  if (std::find(codes.begin(), codes.end(), kProgramEndCode) != codes.end()) {
    throw std::invalid_argument("the end code FF cannot stand inside a program");
  }
  std::vector<std::uint8_t> bytes(leading.begin(), leading.end());
  bytes.insert(bytes.end(), codes.begin(), codes.end());
  const int last_code_step = static_cast<int>(codes.size());
  // Codes ending three steps before kFirstEndMarkerStep get two FF; longer programs make the
  // difference zero or negative, and max still leaves one.
  const int end_codes = std::max(1, format::kFirstEndMarkerStep - 1 - last_code_step);
  bytes.insert(bytes.end(), static_cast<std::size_t>(end_codes), kProgramEndCode);
  bytes.push_back(format::kEndMarkerZero);
  return bytes;
}

}  // namespace taperix::tokens
