// Reading a bit by where its two tone levels lie between what a 0 and a 1 sound like in the same
// block, instead of by which tone is the stronger: for a room that favours one tone and leaves
// each ringing on through the bits of the other.
//
// - Every frame's start bit is a 0 and its stop bits are 1s, whatever the data: KnownBitSums
//   gathers their levels, frame by frame.
// - A projection reads a bit by projecting its levels onto the line from the 0s' mean to the 1s'
//   mean: its margin is where it lies on that line, -kMeanMargin at the 0s' mean and kMeanMargin
//   at the 1s', clamped to [-1, 1]. Half of a class lies beyond its mean: with the means at -1
//   and 1 those bits would all read as equally sure, and the block's trust (byte_trust.h) would
//   take a byte whose bits all lie a little beyond the means for a sure one, though reverb takes
//   bits in pairs there; at a half, how far beyond still counts.
// - The tones are out of balance where a 1's high tone and a 0's low tone differ in level by
//   kImbalanceDb or more, or what is left of each tone while the other sounds does, and the
//   difference is kImbalanceSureness times its standard error at least: over a few frames hiss
//   alone may seem that far apart. Where they are in balance (hiss alone) reading by the stronger
//   tone is the better rule, and no projection is made.
#ifndef TAPERIX_ROBUST_DECODER_TONE_PROJECTION_H_
#define TAPERIX_ROBUST_DECODER_TONE_PROJECTION_H_

#include <optional>
#include <span>

#include "format/frame.h"
#include "robust_decoder/tone_levels.h"

namespace taperix::robust_decoder {

inline constexpr double kMeanMargin = 0.5;
inline constexpr double kImbalanceDb = 3;
inline constexpr double kImbalanceSureness = 5;

// Sums of the levels of one kind of bit, and of their squares, for their mean and its spread.
struct LevelSums {
  ToneLevels sum;
  ToneLevels squares;
  double count = 0;

  void Add(const ToneLevels& bit);
  void Scale(double factor);
  LevelSums operator-(const LevelSums& earlier) const;
};

struct KnownBitSums {
  LevelSums zeros;  // the start bits'
  LevelSums ones;   // the stop bits'

  // A frame's levels, bit by bit in the order sent.
  void Add(std::span<const ToneLevels, format::kFrameBits> frame);
  // Weighs what was gathered so far by keep (0 to 1): older frames count less.
  void Fade(double keep);
  KnownBitSums operator-(const KnownBitSums& earlier) const;
};

struct ToneProjection {
  double to_high = 0, to_low = 0;  // the direction, scaled so that the means land on -+kMeanMargin
  double mid_high = 0, mid_low = 0;

  double Margin(const ToneLevels& bit) const;
};

// Whether the tones are out of balance in these bits.
bool OutOfBalance(const KnownBitSums& sums);

// The projection for these bits: none for fewer than min_frames frames' worth, or where the 0s and
// the 1s sound the same.
std::optional<ToneProjection> ProjectionOf(const KnownBitSums& sums, double min_frames);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_TONE_PROJECTION_H_
