#include "ui/byte_geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace taperix::ui {
namespace {

TEST(ByteGeometryTest, FramesOfTheOriginalLandOnTheConvertedView) {
  EXPECT_EQ(ViewIndexOfFrame(44100, 44100, 11025), 11025);
  EXPECT_EQ(ViewIndexOfFrame(96001, 96000, 11025), 11025);  // rounded to the nearest sample
  EXPECT_EQ(ViewIndexOfFrame(1000, 11025, 11025), 1000);
  EXPECT_EQ(ViewIndexOfFrame(3, 44100, 11025), 1);  // 0.75 rounds up
}

TEST(ByteGeometryTest, ScrollPositionStaysInTheBarsRange) {
  EXPECT_EQ(ScrollPositionFor(5000, 0, 54470), 5000);
  EXPECT_EQ(ScrollPositionFor(60000, 0, 54470), 54470);
  EXPECT_EQ(ScrollPositionFor(-3, 0, 54470), 0);
  EXPECT_EQ(ScrollPositionFor(7, 0, 0), 0);  // a recording no wider than the view
}

TEST(ByteGeometryTest, ByteColumnsFollowScrollAndZoom) {
  const ByteSpan span{1000, 1035};
  // Scrolled to the byte's first sample: it starts at the left edge.
  EXPECT_EQ(ByteColumns(span, 1000, 2, 655), (Columns{0, 72}));
  EXPECT_EQ(ByteColumns(span, 990, 1, 655), (Columns{10, 46}));
  // Partly left of the view, partly right of it: cut to the view.
  EXPECT_EQ(ByteColumns(span, 1020, 2, 655), (Columns{0, 32}));
  EXPECT_EQ(ByteColumns(span, 700, 2, 655), (Columns{600, 655}));
  // Wholly outside, or no view at all.
  EXPECT_FALSE(ByteColumns(span, 1036, 2, 655).has_value());
  EXPECT_FALSE(ByteColumns(span, 0, 1, 655).has_value());
  EXPECT_FALSE(ByteColumns(span, 1000, 2, 0).has_value());
}

TEST(ByteGeometryTest, ElevenBitBoundariesInsideTheByte) {
  const ByteSpan span{1200, 1235};  // 36 samples: 3 per bit
  const std::vector<int> ticks = BitBoundaryColumns(span, 1200, 2, 655);
  ASSERT_EQ(ticks.size(), 11u);
  EXPECT_EQ(ticks.front(), 6);
  EXPECT_EQ(ticks.back(), 66);
  // Only those in view.
  EXPECT_EQ(BitBoundaryColumns(span, 1230, 1, 655).size(), 2u);
}

TEST(ByteGeometryTest, TheByteUnderAColumn) {
  const std::vector<ByteSpan> spans{{100, 135}, {136, 171}, {200, 235}};
  EXPECT_EQ(IndexAtColumn(0, 100, 2), 100);
  EXPECT_EQ(IndexAtColumn(73, 100, 2), 136);
  EXPECT_EQ(ByteAtIndex(spans, IndexAtColumn(73, 100, 2)), std::optional<std::size_t>(1));
  EXPECT_EQ(ByteAtIndex(spans, 100), std::optional<std::size_t>(0));
  EXPECT_EQ(ByteAtIndex(spans, 235), std::optional<std::size_t>(2));
  EXPECT_FALSE(ByteAtIndex(spans, 180).has_value());  // between two bytes
  EXPECT_FALSE(ByteAtIndex(spans, 99).has_value());
  EXPECT_FALSE(ByteAtIndex(spans, 236).has_value());
  EXPECT_FALSE(ByteAtIndex({}, 5).has_value());
}

}  // namespace
}  // namespace taperix::ui
