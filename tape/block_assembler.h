// From the frames of one block to its bytes: steps, the token table in force, the block's parity
// sense (the one more of its frames agree with) and each byte's status.
#ifndef TAPERIX_TAPE_BLOCK_ASSEMBLER_H_
#define TAPERIX_TAPE_BLOCK_ASSEMBLER_H_

#include <cstdint>
#include <span>
#include <vector>

#include "tape/scan_result.h"

namespace taperix::tape {

// A frame as read, its place already in the caller's sample numbers.
struct BlockFrame {
  std::uint8_t code = 0;
  bool parity_bit = false;
  bool framing_ok = false;
  double confidence = 0;
  double start_margin = 0;  // of the start bit: below 0 it reads as the 0 it should be
  std::int64_t first_sample = 0;
  std::int64_t last_sample = 0;
};

// The sense that more of the frames with a correct start and stop agree with; even on a tie.
ParitySense ChooseParity(std::span<const BlockFrame> frames);

// The bytes, numbered and given their tables by the block's rules (format/block.h), as the
// Analyse command does.
std::vector<TapeByte> AssembleBytes(std::span<const BlockFrame> frames, ParitySense parity,
                                    double weak_margin);

}  // namespace taperix::tape

#endif  // TAPERIX_TAPE_BLOCK_ASSEMBLER_H_
