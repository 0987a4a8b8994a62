// Where the waveform view puts things, and what the Open command sets on the scroll bar: plain
// arithmetic, kept apart from the widgets so that it can be checked on its own.
#ifndef TAPERIX_UI_VIEW_GEOMETRY_H_
#define TAPERIX_UI_VIEW_GEOMETRY_H_

#include <cstdint>

#include "wave/sample_reader.h"

namespace taperix::ui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The row of the mid line: half the height, rounded toward zero.
constexpr int MidRow(int height) { return height / 2; }

// The rows of the two trigger lines, for the sample values 128 + trigger and 128 - trigger.
constexpr int LowerTriggerRow(int height, int trigger) { return MidRow(height) + trigger; }
constexpr int UpperTriggerRow(int height, int trigger) { return MidRow(height) - trigger; }

// Where the k-th sample of a drawing, of value value, is drawn: one sample every zoom pixels,
// values above the mid level below the mid line; kMidLevel is drawn on the mid line.
constexpr Point TracePoint(int k, int value, int zoom, int mid_row) {
  return {k * zoom, mid_row + value - static_cast<int>(wave::kMidLevel)};
}

// The samples one drawing reads: absolute positions first, first + 1, ..., count of them.
struct TraceSpan {
  std::uint32_t first = 0;
  std::int64_t count = 0;
  friend bool operator==(const TraceSpan&, const TraceSpan&) = default;
};

// The samples a drawing of width pixels at zoom pixels per sample reads from data index
// scroll_pos on. It stops after the first point on or beyond the right edge (so ceil(width /
// zoom) + 1 samples at most) or at the last sample before data_end, whichever comes first.
// The first position data_start + scroll_pos is compared with data_end - 1 as signed 32-bit
// numbers, so a header with no data (data_end 0) draws nothing. A view without width reads
// nothing. zoom below 1 counts as 1.
TraceSpan SamplesToTrace(std::uint32_t data_start, std::uint32_t data_end, std::int32_t scroll_pos,
                         int width, int zoom);

// The scroll bar's settings for an accepted recording.
struct ScrollSettings {
  int minimum = 0;
  int maximum = 0;
  int page_size = 0;
  int large_change = 0;
  friend bool operator==(const ScrollSettings&, const ScrollSettings&) = default;
};

// The settings for a recording of data_size samples in a view view_width pixels wide above a
// scroll bar bar_width pixels wide, whose page size is current_page_size now.
// - The range runs from 0 to data_size - view_width, or to 0 when the recording is no wider than
//   the view (and at most to the largest int).
// - The page size is bar_width div (data_size div view_width); it keeps the current one when
//   that quotient is 0 (a recording shorter than twice the view, or a view without width: the
//   division is not attempted) or when it is greater than the maximum, as the scroll bar itself
//   would ignore it. Whatever page size results is brought down to the maximum, so the scroll
//   bar never refuses the new range.
// - The large change is one view width.
ScrollSettings OpenScrollSettings(std::uint32_t data_size, int view_width, int bar_width,
                                  int current_page_size);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEW_GEOMETRY_H_
