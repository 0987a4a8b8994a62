// How far back the scan may still reach in each of its states: the samples before can go, which
// keeps memory bounded however long the recording is, and however it was cut into blocks.
#ifndef TAPERIX_ROBUST_DECODER_SAMPLE_KEEPING_H_
#define TAPERIX_ROBUST_DECODER_SAMPLE_KEEPING_H_

#include <algorithm>
#include <cstdint>

#include "robust_decoder/block_repair.h"
#include "robust_decoder/frame_reader.h"
#include "robust_decoder/lead_in_follower.h"

namespace taperix::robust_decoder {

// Samples kept before the earliest place a stage reaches, for the rounding of its stretches.
inline constexpr std::int64_t kKeepMargin = 16;

// Searching for a lead-in whose steady stretch began at run_first: the start bit search that may
// follow begins a few bits before it (longest_bit is a bit at the lowest speed).
inline double KeepSearchingLeadIn(std::int64_t run_first, double longest_bit) {
  return static_cast<double>(run_first) - (kLeadInBits + 4) * longest_bit;
}

// Searching for the start bit from cursor: the lead-in's bits before it, and the frames that
// noise hid before a block that may start right there.
inline double KeepSearchingStartBit(double cursor, double bit_length) {
  return cursor -
         std::max(kLeadInBits + 5, (kMaxFramesMissed + 1) * kBitsPerFrame + 2) * bit_length;
}

// Reading a block that starts at first_start: until it has ended its start may yet turn out
// false, and the frames hid before it are looked for.
inline double KeepReadingBlock(double first_start, double bit_length) {
  return first_start - ((kMaxFramesMissed + 1) * kBitsPerFrame) * bit_length;
}

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_SAMPLE_KEEPING_H_
