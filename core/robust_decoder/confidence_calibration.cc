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
    {0.0104462479, 0.167832168},  // 856 bytes
    {0.22432221, 0.225225225},    // 664 bytes
    {0.453377099, 0.262626263},   // 196 bytes
    {0.548077001, 0.351219512},   // 203 bytes
    {0.649758743, 0.441860465},   // 213 bytes
    {0.754695714, 0.498207885},   // 277 bytes
    {0.825717442, 0.644578313},   // 164 bytes
    {0.878297507, 0.708920188},   // 211 bytes
    {0.928061109, 0.82},          // 448 bytes
    {0.967420308, 0.935714286},   // 558 bytes
    {0.985650083, 0.962779156},   // 401 bytes
    {0.992718381, 0.982843137},   // 406 bytes
    {0.99751258, 0.987562189},    // 802 bytes
    {0.999277809, 0.993920973},   // 327 bytes
    {0.999746269, 0.995065789},   // 606 bytes
    {0.99996064, 0.99879081},     // 825 bytes
    {0.999999786, 0.999929736},   // 14230 bytes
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
