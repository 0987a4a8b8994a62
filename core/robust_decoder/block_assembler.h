// From the frames of one block to its bytes: steps, the token table in force, the block's parity
// sense (the one more of its frames agree with) and each byte's status.
#ifndef TAPERIX_ROBUST_DECODER_BLOCK_ASSEMBLER_H_
#define TAPERIX_ROBUST_DECODER_BLOCK_ASSEMBLER_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "format/decoded_program.h"

namespace taperix::robust_decoder {

// A frame as read, its place already in the caller's sample numbers.
struct BlockFrame {
  std::uint8_t code = 0;
  bool parity_bit = false;
  bool framing_ok = false;
  double confidence = 0;
  double start_margin = 0;  // of the start bit: below 0 it reads as the 0 it should be
  // Of every bit, in the order sent, its margin (ToneCorrelator::BitMargin): above 0 a 1 bit.
  std::array<double, format::kFrameBits> margins{};
  // Its parity failed and its least sure bit was flipped (byte_trust.h): status kRepaired.
  bool repaired = false;
  // The chance that its code is right, judged from the whole block (byte_trust.h); below 0 not
  // judged, and its byte's confidence is then the frame's own.
  double probability = -1;
  std::int64_t first_sample = 0;
  std::int64_t last_sample = 0;
  bool lost = false;  // the signal was lost here, or a break took the frame: its code is no byte
  // On the first frame after a break: how many steps the break held, and whether that count is
  // known (see format::BlockBreak); -1 on every other frame.
  int break_steps = -1;
  bool break_count_known = true;
};

// The frame's bits decided again from new margins: its code, parity bit, framing and margins follow
// them, and its confidence is their smallest, unless it was unsure for other reasons already (a
// faint bit, a splice near) and stays so.
void ReadBitsAgain(BlockFrame& frame, const std::array<double, format::kFrameBits>& margins);

// The sense that more of the frames with a correct start and stop agree with; even on a tie.
format::ParitySense ChooseParity(std::span<const BlockFrame> frames);

// The bytes, numbered and given their tables by the block's rules (format/block.h), as the
// Analyse command does; a lost frame's byte has status kLost, a repaired one's kRepaired. A byte's
// confidence is the frame's probability where it was judged, else its confidence.
std::vector<format::DecodedByte> AssembleBytes(std::span<const BlockFrame> frames,
                                               format::ParitySense parity, double weak_margin);

// The breaks the frames mark, with the steps AssembleBytes gives them.
std::vector<format::BlockBreak> FindBreaks(std::span<const BlockFrame> frames);

// The program of an ended block's frames (at least one): its lead-in from lead_in_start up to
// the first frame, its data from there to the end of the last, the parity sense, the bytes and
// the breaks. speed: the lead-in's frequency over the nominal high tone.
format::DecodedProgram AssembleProgram(std::span<const BlockFrame> frames,
                                       std::int64_t lead_in_start, double speed,
                                       format::BlockEnd end, double weak_margin);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_BLOCK_ASSEMBLER_H_
