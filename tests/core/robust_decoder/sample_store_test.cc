// SampleStore: views are clipped to what is held, numbering goes on across appends and drops,
// and samples go only once they are outnumbered by those to drop.
#include "robust_decoder/sample_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace taperix::robust_decoder {
namespace {

// Each sample's value is its own number in the stream, so the values in a view show directly which
// samples it holds.
std::vector<float> Ramp(int from, int count) {
  std::vector<float> samples;
  for (int i = 0; i < count; ++i) samples.push_back(static_cast<float>(from + i));
  return samples;
}

std::vector<float> ViewOf(const SampleStore& store, std::int64_t from, std::int64_t to) {
  // The range is half-open: from 2 to 5 gives samples 2, 3 and 4.
  const auto view = store.View(from, to);
  return {view.begin(), view.end()};
}

struct StoreCase {
  std::string name;
  std::int64_t drop_before = 0;  // after appending 0..9
  std::int64_t expected_first = 0;
  std::int64_t view_from = 0;
  std::int64_t view_to = 0;
  std::vector<float> expected_view;
};

TEST(SampleStore, DropsWhenOutnumberedAndClipsViews) {
  // Ten samples are held. Dropping before 4 would remove four and keep six, so nothing goes yet;
  // before 5 it is five against five, and a tie is enough. A drop point of 50 stops at the end,
  // leaving an empty store that starts at 10.
  const std::vector<StoreCase> cases = {
      {"NothingDropped", 0, 0, 2, 5, {2, 3, 4}}, {"TooFewToDrop", 4, 0, 0, 3, {0, 1, 2}},
      {"HalfDropped", 5, 5, 3, 7, {5, 6}},       {"DropPastTheEnd", 50, 10, 0, 20, {}},
      {"ViewPastTheEnd", 0, 0, 8, 20, {8, 9}},   {"ViewBeforeTheStart", 0, 0, -5, 2, {0, 1}},
      {"ReversedViewIsEmpty", 0, 0, 6, 3, {}},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    SampleStore store;
    store.Append(Ramp(0, 10));
    store.DropBefore(c.drop_before);
    EXPECT_EQ(store.first(), c.expected_first);
    // Dropping moves only the first number, even when nothing is left.
    EXPECT_EQ(store.end(), 10);
    EXPECT_EQ(ViewOf(store, c.view_from, c.view_to), c.expected_view);
  }
}

TEST(SampleStore, NumberingGoesOnAcrossAppendsAndDrops) {
  SampleStore store;
  for (int block = 0; block < 5; ++block) {
    store.Append(Ramp(block * 100, 100));
    // The last 30 samples are still wanted in each round, so after the fifth the drop point is
    // 470.
    store.DropBefore(store.end() - 30);
  }
  EXPECT_EQ(store.end(), 500);
  // Samples may be held longer than asked, so first() can lie below 470 but not above it. Being
  // above 0 shows that something was dropped.
  EXPECT_LE(store.first(), 470);
  EXPECT_GT(store.first(), 0);
  EXPECT_EQ(ViewOf(store, 470, 473), (std::vector<float>{470, 471, 472}));
}

}  // namespace
}  // namespace taperix::robust_decoder
