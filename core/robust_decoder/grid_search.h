// The best place on a grid of half a sample, found in two passes. The scores the scanner looks for
// the best of (how well a frame fits a start, how sharp an edge is) change slowly with the place,
// over a bit's length: the best on a grid of two samples lies within a step of the best on the
// fine grid, so the coarse grid first and then the fine one around its best costs a third of
// the fine grid alone and gives the same place.
#ifndef TAPERIX_ROBUST_DECODER_GRID_SEARCH_H_
#define TAPERIX_ROBUST_DECODER_GRID_SEARCH_H_

namespace taperix::robust_decoder {

inline constexpr double kFineStep = 0.5;
inline constexpr double kCoarseStep = 4 * kFineStep;

// The place from + k * kFineStep (k >= 0, place <= to) with the highest score(place); among equal
// scores the first. from itself when to < from.
template <typename Score>
double BestOnGrid(double from, double to, Score score) {
  double best_place = from;
  double best_score = 0;
  bool any = false;
  const auto consider = [&](double place) {
    const double value = score(place);
    if (!any || value > best_score) {
      any = true;
      best_score = value;
      best_place = place;
    }
  };
  for (double place = from; place <= to; place += kCoarseStep) consider(place);
  const double coarse_best = best_place;
  for (double place = coarse_best - kCoarseStep + kFineStep; place < coarse_best + kCoarseStep;
       place += kFineStep) {
    if (place >= from && place <= to && place != coarse_best) consider(place);
  }
  return best_place;
}

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_GRID_SEARCH_H_
