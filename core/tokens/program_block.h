// The whole byte sequence of a program on tape: the eight leading bytes (steps -7 to 0), the
// program's codes from step 1 on, and the end marker.
#ifndef TAPERIX_TOKENS_PROGRAM_BLOCK_H_
#define TAPERIX_TOKENS_PROGRAM_BLOCK_H_

#include <cstdint>
#include <span>
#include <vector>

#include "format/block.h"
#include "tokens/leading_bytes.h"

namespace taperix::tokens {

// leading, codes, then the end marker FF 00. A program shorter than seven steps gets more FF
// before the 00, so that the 00 falls on format::kFirstEndMarkerStep and the decoder stops there
// (the program text ends at the first FF anyway). Throws std::invalid_argument when codes is empty,
// longer than 1023 steps or holds FF.
std::vector<std::uint8_t> BuildProgramBlock(const LeadingBytes& leading,
                                            std::span<const std::uint8_t> codes);

}  // namespace taperix::tokens

#endif  // TAPERIX_TOKENS_PROGRAM_BLOCK_H_
