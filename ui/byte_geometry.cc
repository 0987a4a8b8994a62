/*
 * Converts between frames of the original recording, sample indices of the view and pixel columns.
 * ColumnOf serves both the byte edges and the bit boundaries; IndexAtColumn goes back, and
 * ByteAtIndex then finds the byte. No state is kept, so both directions need the same scroll
 * position and zoom.
 */
#include "ui/byte_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "format/frame.h"

namespace taperix::ui {

namespace {

// Stays 64-bit: far from the view the product can exceed an int, so callers clip before narrowing.
std::int64_t ColumnOf(std::int64_t index, std::int64_t scroll_pos, int zoom) {
  return (index - scroll_pos) * std::max(zoom, 1);
}

}  // namespace

std::int64_t ViewIndexOfFrame(std::int64_t frame, double original_rate, double view_rate) {
  if (original_rate <= 0) return frame;
  return std::llround(static_cast<double>(frame) * view_rate / original_rate);
}

int ScrollPositionFor(std::int64_t first, int minimum, int maximum) {
  return static_cast<int>(std::clamp<std::int64_t>(first, minimum, std::max(minimum, maximum)));
}

std::optional<Columns> ByteColumns(ByteSpan span, std::int64_t scroll_pos, int zoom, int width) {
  const std::int64_t left = ColumnOf(span.first, scroll_pos, zoom);
  // last is included, hence + 1: samples 10 to 19 from scroll position 5 at zoom 2 give columns 10
  // to 30.
  const std::int64_t right = ColumnOf(span.last + 1, scroll_pos, zoom);
  if (width <= 0 || right <= 0 || left >= width || right <= left) return std::nullopt;
  return Columns{static_cast<int>(std::max<std::int64_t>(left, 0)),
                 static_cast<int>(std::min<std::int64_t>(right, width))};
}

std::vector<int> BitBoundaryColumns(ByteSpan span, std::int64_t scroll_pos, int zoom, int width) {
  std::vector<int> columns;
  const std::int64_t length = span.last - span.first + 1;
  if (length <= 0) return columns;
  for (int bit = 1; bit < format::kFrameBits; ++bit) {
    // Multiplying first keeps the remainder: 100 samples put boundary 5 at 500 / 12 = 41, not at 5
    // * 8 = 40.
    const std::int64_t index = span.first + length * bit / format::kFrameBits;
    const std::int64_t x = ColumnOf(index, scroll_pos, zoom);
    if (x >= 0 && x < width) columns.push_back(static_cast<int>(x));
  }
  return columns;
}

std::int64_t IndexAtColumn(int x, std::int64_t scroll_pos, int zoom) {
  return scroll_pos + x / std::max(zoom, 1);
}

// The binary search needs last to ascend as well; an index in a gap between spans gives
// std::nullopt.
std::optional<std::size_t> ByteAtIndex(std::span<const ByteSpan> spans, std::int64_t index) {
  // The first span that does not end before index.
  const auto it =
      std::lower_bound(spans.begin(), spans.end(), index,
                       [](const ByteSpan& span, std::int64_t i) { return span.last < i; });
  if (it == spans.end() || it->first > index) return std::nullopt;
  return static_cast<std::size_t>(it - spans.begin());
}

}  // namespace taperix::ui
