// Where a decoded byte lies in the waveform view and which byte lies under a column: the
// arithmetic that ties the listing to the waveform, kept apart from the widgets so that it can be
// checked on its own. Data indices count the view's samples (index i is the sample at absolute
// position data_start + i); a drawing from scroll position s at zoom z puts index s + k at x = k z.
#ifndef TAPERIX_UI_BYTE_GEOMETRY_H_
#define TAPERIX_UI_BYTE_GEOMETRY_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace taperix::ui {

// A byte's samples in the view, first and last included.
struct ByteSpan {
  std::int64_t first = 0;
  std::int64_t last = 0;
  friend bool operator==(const ByteSpan&, const ByteSpan&) = default;
};

// A frame number of a recording at original_rate as a data index of the view at view_rate
// (rounded to the nearest sample): a scan reads the original, the view shows the converted copy.
std::int64_t ViewIndexOfFrame(std::int64_t frame, double original_rate, double view_rate);

// The scroll position that puts index first at the view's left edge, within the bar's range.
int ScrollPositionFor(std::int64_t first, int minimum, int maximum);

// The columns a byte covers in a drawing from scroll_pos at zoom, left included, right excluded,
// cut to 0..width; std::nullopt when none of it is in view.
struct Columns {
  int left = 0;
  int right = 0;
  friend bool operator==(const Columns&, const Columns&) = default;
};
std::optional<Columns> ByteColumns(ByteSpan span, std::int64_t scroll_pos, int zoom, int width);

// The columns of the eleven boundaries between a frame's twelve bits (the frame's samples split
// in twelve equal parts), those that lie in view.
std::vector<int> BitBoundaryColumns(ByteSpan span, std::int64_t scroll_pos, int zoom, int width);

// The data index drawn at column x (zoom below 1 counts as 1).
std::int64_t IndexAtColumn(int x, std::int64_t scroll_pos, int zoom);

// The position in spans (ordered by first) of the byte holding index, or std::nullopt.
std::optional<std::size_t> ByteAtIndex(std::span<const ByteSpan> spans, std::int64_t index);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_BYTE_GEOMETRY_H_
