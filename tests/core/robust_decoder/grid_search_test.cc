// BestOnGrid: the coarse pass and the fine one around its best give the best place on the
// half-sample grid, the first among equals, and never a place outside [from, to].
#include "robust_decoder/grid_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace taperix::robust_decoder {
namespace {

struct GridCase {
  std::string name;
  double from = 0;
  double to = 0;
  double peak = 0;  // the score is highest here and falls away on both sides
  double expected = 0;
};

TEST(BestOnGrid, FindsTheBestPlaceOnTheFineGrid) {
  const std::vector<GridCase> cases = {
      {"OnACoarsePlace", 0, 10, 4, 4},
      {"BetweenCoarsePlaces", 0, 10, 5.5, 5.5},
      {"JustAfterACoarsePlace", 0, 10, 6.5, 6.5},
      {"OffTheGridRoundsToTheNearest", 0, 10, 7.6, 7.5},
      {"HalfwayTakesTheFirst", 0, 10, 3.25, 3.0},
      {"NegativePlaces", -8, -1, -3.5, -3.5},
      {"PeakBeforeFrom", 2, 9, -4, 2},
      {"PeakAfterToStaysInside", 0, 9.3, 20, 9},
      {"FromAfterTo", 5, 4, 4.5, 5},
      {"FromOffTheIntegers", 0.25, 6, 1.75, 1.75},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Negative everywhere, so that a best kept from an unset start would show.
    const double best =
        BestOnGrid(c.from, c.to, [&](double x) { return -100 - std::abs(x - c.peak); });
    EXPECT_EQ(best, c.expected);
  }
}

TEST(BestOnGrid, AFlatScoreGivesTheFirstPlace) {
  EXPECT_EQ(BestOnGrid(3, 9, [](double) { return 1.0; }), 3);
}

}  // namespace
}  // namespace taperix::robust_decoder
