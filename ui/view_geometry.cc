/*
 * Works out which samples a drawing reads and how the scroll bar is set, from data positions and
 * widget sizes. Both functions depend on their arguments alone, so they can be called in any
 * order. Each division has its divisor checked or raised above zero first.
 */
#include "ui/view_geometry.h"

#include <algorithm>
#include <limits>

namespace taperix::ui {

TraceSpan SamplesToTrace(std::uint32_t data_start, std::uint32_t data_end, std::int32_t scroll_pos,
                         int width, int zoom) {
  if (width <= 0) return {};
  zoom = std::max(zoom, 1);
  // Both ends wrap like the 32-bit positions they are and are then compared with their sign.
  const auto first = static_cast<std::int32_t>(data_start + static_cast<std::uint32_t>(scroll_pos));
  const auto last = static_cast<std::int32_t>(data_end - 1u);
  if (first > last) return {};
  // Widened before subtracting, since a negative first could overflow 32 bits.
  const std::int64_t in_data = std::int64_t{last} - first + 1;
  // The loop leaves after the first k with k * zoom >= width.
  const std::int64_t in_view = (std::int64_t{width} + zoom - 1) / zoom + 1;
  // Width 100 at zoom 3 gives 102 / 3 + 1 = 35 samples; the last, k = 34, lands at x = 102.
  return {static_cast<std::uint32_t>(first), std::min(in_data, in_view)};
}

ScrollSettings OpenScrollSettings(std::uint32_t data_size, int view_width, int bar_width,
                                  int current_page_size) {
  const auto width = static_cast<std::uint32_t>(std::max(view_width, 0));
  constexpr auto kLargest = static_cast<std::uint32_t>(std::numeric_limits<int>::max());

  ScrollSettings settings;
  settings.minimum = 0;
  settings.maximum =
      data_size > width ? static_cast<int>(std::min(data_size - width, kLargest)) : 0;
  settings.large_change = view_width;

  int page_size = std::max(current_page_size, 0);
  const std::uint32_t views_per_recording = width > 0 ? data_size / width : 0;
  if (views_per_recording > 0) {
    // 10000 samples in a 500-pixel view make 20 views, so a 520-pixel bar gets page size 26.
    const auto computed = static_cast<std::uint32_t>(std::max(bar_width, 0)) / views_per_recording;
    if (computed <= static_cast<std::uint32_t>(settings.maximum)) {
      page_size = static_cast<int>(computed);
    }
  }
  settings.page_size = std::min(page_size, settings.maximum);
  return settings;
}

}  // namespace taperix::ui
