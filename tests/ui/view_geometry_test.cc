#include "ui/view_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>

namespace taperix::ui {
namespace {

TEST(ViewGeometryTest, RowsOfTheScope) {
  EXPECT_EQ(MidRow(92), 46);
  EXPECT_EQ(MidRow(93), 46);
  EXPECT_EQ(MidRow(1), 0);
  EXPECT_EQ(LowerTriggerRow(92, 30), 76);
  EXPECT_EQ(UpperTriggerRow(92, 30), 16);
  // Trigger 100 puts both lines outside a view of the design height.
  EXPECT_EQ(LowerTriggerRow(92, 100), 146);
  EXPECT_EQ(UpperTriggerRow(92, 100), -54);
}

TEST(ViewGeometryTest, TracePointsAroundTheMidLine) {
  EXPECT_EQ(TracePoint(0, 128, 2, 46), (Point{0, 46}));
  EXPECT_EQ(TracePoint(1, 129, 2, 46), (Point{2, 47}));
  EXPECT_EQ(TracePoint(3, 127, 2, 46), (Point{6, 45}));
  EXPECT_EQ(TracePoint(5, 0, 10, 46), (Point{50, -82}));
  EXPECT_EQ(TracePoint(5, 255, 1, 46), (Point{5, 173}));
  // At the design height only 82..173 fall inside the view.
  EXPECT_EQ(TracePoint(0, 82, 1, 46).y, 0);
  EXPECT_EQ(TracePoint(0, 173, 1, 46).y, 91);
}

struct SpanCase {
  const char* name;
  std::uint32_t data_start;
  std::uint32_t data_end;
  std::int32_t scroll_pos;
  int width;
  int zoom;
  TraceSpan expected;
};

// Test names and failure messages show the case's name rather than a dump of its bytes.
void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

class SamplesToTraceTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SamplesToTraceTest, ReadsTheExpectedSamples) {
  const SpanCase& c = GetParam();
  EXPECT_EQ(SamplesToTrace(c.data_start, c.data_end, c.scroll_pos, c.width, c.zoom), c.expected);
}

constexpr std::uint32_t kStart = 44;
constexpr std::uint32_t kEnd = 44 + 55125;

INSTANTIATE_TEST_SUITE_P(
    Cases, SamplesToTraceTest,
    ::testing::Values(
        SpanCase{"Zoom1", kStart, kEnd, 1, 655, 1, {45, 656}},
        SpanCase{"Zoom2", kStart, kEnd, 1, 655, 2, {45, 329}},
        SpanCase{"Zoom3", kStart, kEnd, 1, 655, 3, {45, 220}},
        SpanCase{"Zoom10", kStart, kEnd, 1, 655, 10, {45, 67}},
        // At the scroll bar's maximum the trace ends at the last sample, x = W - 1.
        SpanCase{"AtMaximum", kStart, kEnd, 55125 - 655, 655, 1, {kStart + 54470, 655}},
        SpanCase{"LastSampleOnly", kStart, kEnd, 55124, 655, 1, {kStart + 55124, 1}},
        SpanCase{"PastTheEnd", kStart, kEnd, 55125, 655, 1, {}},
        SpanCase{"HeaderOfZeros", 0, 0, 1, 655, 2, {}},
        SpanCase{"NoDataFromIndexZero", kStart, kStart, 0, 655, 2, {}},
        // A data end at or past 2^31 is negative as a signed number: nothing is drawn.
        SpanCase{"EndWrapsNegative", kStart, 0x80000010u, 1, 655, 1, {}},
        SpanCase{"NoWidth", kStart, kEnd, 1, 0, 2, {}},
        SpanCase{"OnePixelWide", kStart, kEnd, 1, 1, 2, {45, 2}},
        SpanCase{"ZoomBelowOneCountsAsOne", kStart, kEnd, 1, 655, 0, {45, 656}}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

struct SettingsCase {
  const char* name;
  std::uint32_t data_size;
  int view_width;
  int current_page_size;
  ScrollSettings expected;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class OpenScrollSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(OpenScrollSettingsTest, GivesARangeTheScrollBarAccepts) {
  const SettingsCase& c = GetParam();
  const ScrollSettings settings =
      OpenScrollSettings(c.data_size, c.view_width, 727, c.current_page_size);
  EXPECT_EQ(settings, c.expected);
  EXPECT_LE(settings.page_size, settings.maximum);
  EXPECT_GE(settings.maximum, settings.minimum);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenScrollSettingsTest,
    ::testing::Values(
        // Five seconds at the design size: 727 div (55125 div 655 = 84) = 8.
        SettingsCase{"FiveSeconds", 55125, 655, 0, {0, 54470, 8, 655}},
        SettingsCase{"FiveSecondsAgain", 55125, 655, 8, {0, 54470, 8, 655}},
        SettingsCase{"TwoViews", 1310, 655, 0, {0, 655, 363, 655}},
        // 727 div 1 is greater than the maximum 345: the page size stays.
        SettingsCase{"PageGreaterThanMaximumFirst", 1000, 655, 0, {0, 345, 0, 655}},
        SettingsCase{"PageGreaterThanMaximumAfterFiveSeconds", 1000, 655, 8, {0, 345, 8, 655}},
        // The recordings that used to be refused.
        SettingsCase{"ExactlyOneViewFirst", 655, 655, 0, {0, 0, 0, 655}},
        SettingsCase{"ExactlyOneViewAfterFiveSeconds", 655, 655, 8, {0, 0, 0, 655}},
        SettingsCase{"ShorterThanTheView", 600, 655, 8, {0, 0, 0, 655}},
        SettingsCase{"NoData", 0, 655, 8, {0, 0, 0, 655}},
        SettingsCase{"MaximumBelowOldPage", 660, 655, 8, {0, 5, 5, 655}},
        SettingsCase{"OldPageBroughtDown", 700, 655, 242, {0, 45, 45, 655}},
        // A view without width: no division, the page size stays.
        SettingsCase{"NoWidth", 1000, 0, 3, {0, 1000, 3, 0}},
        SettingsCase{"HugeDataSize", 0xFFFFFFFFu, 655, 8, {0, INT_MAX, 0, 655}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace taperix::ui
