#include "robust_decoder/confidence_calibration.h"

#include <algorithm>
#include <iterator>

namespace taperix::robust_decoder {
namespace {

// A chance byte_trust.h gives, and the share of the bytes given about that chance that were
// right.
struct Knot {
  double chance;
  double right;
};

// Fitted to 8 recordings of each condition of the table "through the air" (recordings 100 to
// 107, not those the table itself is measured on): the bytes in bins of their chance, the
// share right in each (one right and one wrong more, so that no share is 0 or 1), bins pooled
// where one is right less often than the one below it, a knot per pool at its mean chance. To
// fit it again, print the table with
//   build/bench/taperix_air --recordings 8 --first-recording 100 --fit-calibration
constexpr Knot kKnots[] = {
    {0.00969028898, 0.14792176},  // 816 bytes
    {0.0751155817, 0.2},          // 108 bytes
    {0.151181776, 0.216931217},   // 187 bytes
    {0.301762373, 0.220064725},   // 307 bytes
    {0.454311821, 0.310344828},   // 172 bytes
    {0.54819871, 0.367021277},    // 186 bytes
    {0.650551837, 0.447916667},   // 190 bytes
    {0.753588703, 0.564575646},   // 269 bytes
    {0.824159006, 0.698717949},   // 154 bytes
    {0.876555586, 0.791469194},   // 209 bytes
    {0.928057051, 0.868085106},   // 468 bytes
    {0.967212555, 0.947194719},   // 604 bytes
    {0.985676227, 0.966517857},   // 446 bytes
    {0.9928115, 0.990888383},     // 437 bytes
    {0.998044239, 0.993155894},   // 1313 bytes
    {0.999751399, 0.995683453},   // 693 bytes
    {0.999959902, 0.998891353},   // 900 bytes
    {0.999999776, 0.999931689},   // 14637 bytes
};

// Below the first knot, its share, falling a little toward a chance of 0 so that the map stays
// strictly increasing.
constexpr double kSlopeBelow = 0.01;

}  // namespace

double CalibratedConfidence(double chance) {
  chance = std::clamp(chance, 0.0, 1.0);
  const Knot& first = kKnots[0];
  const Knot& last = kKnots[std::size(kKnots) - 1];
  if (chance <= first.chance) return first.right - kSlopeBelow * (first.chance - chance);
  if (chance >= last.chance) {
    // Beyond the last knot the chance of a wrong code falls as the model's does.
    return 1 - (1 - last.right) * (1 - chance) / (1 - last.chance);
  }
  const Knot* above = std::upper_bound(std::begin(kKnots), std::end(kKnots), chance,
                                       [](double c, const Knot& knot) { return c < knot.chance; });
  const Knot* below = above - 1;
  const double t = (chance - below->chance) / (above->chance - below->chance);
  return below->right + t * (above->right - below->right);
}

void CalibrateConfidences(std::span<BlockFrame> frames) {
  for (BlockFrame& frame : frames) {
    if (frame.probability >= 0) frame.probability = CalibratedConfidence(frame.probability);
  }
}

}  // namespace taperix::robust_decoder
