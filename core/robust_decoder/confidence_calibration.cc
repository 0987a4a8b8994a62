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
    {0.0100388168, 0.125854993},  // 729 bytes
    {0.0754507691, 0.2},          // 88 bytes
    {0.148864233, 0.202531646},   // 156 bytes
    {0.25095894, 0.202898551},    // 136 bytes
    {0.351245871, 0.244755245},   // 141 bytes
    {0.454772865, 0.31372549},    // 151 bytes
    {0.547994018, 0.352601156},   // 171 bytes
    {0.649466975, 0.45508982},    // 165 bytes
    {0.754123952, 0.544715447},   // 244 bytes
    {0.824779028, 0.692307692},   // 141 bytes
    {0.878850341, 0.776699029},   // 204 bytes
    {0.928209809, 0.870535714},   // 446 bytes
    {0.96755266, 0.944250871},    // 572 bytes
    {0.985714652, 0.966183575},   // 412 bytes
    {0.992843299, 0.988235294},   // 423 bytes
    {0.99805454, 0.991338583},    // 1268 bytes
    {0.999747265, 0.995695839},   // 695 bytes
    {0.999960382, 0.998910675},   // 916 bytes
    {0.99999977, 0.999931708},    // 14641 bytes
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
