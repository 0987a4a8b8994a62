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
    {0.0106667508, 0.174743025},  // 679 bytes
    {0.164778482, 0.199513382},   // 409 bytes
    {0.35025898, 0.218309859},    // 140 bytes
    {0.455353306, 0.302013423},   // 147 bytes
    {0.546674261, 0.382165605},   // 155 bytes
    {0.650079571, 0.411042945},   // 161 bytes
    {0.754621764, 0.557603687},   // 215 bytes
    {0.824776173, 0.65625},       // 126 bytes
    {0.877086977, 0.752941176},   // 168 bytes
    {0.928249714, 0.869918699},   // 367 bytes
    {0.967047147, 0.944086022},   // 463 bytes
    {0.985719393, 0.961651917},   // 337 bytes
    {0.992837196, 0.987804878},   // 326 bytes
    {0.997525046, 0.991189427},   // 679 bytes
    {0.999274435, 0.99132948},    // 344 bytes
    {0.999755572, 0.995929444},   // 735 bytes
    {0.999959506, 0.998854525},   // 871 bytes
    {0.999999751, 0.999936496},   // 15745 bytes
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
