/*
 * Computes the panel's size and narrows doubles to 32-bit integers.
 */
#include "commands/panel_geometry.h"

#include <cmath>
#include <limits>

namespace pindle {

LogicalSize panel_size_for_tab(std::string_view tab, std::int32_t weeks) {
  if (tab != "calendar") return {600, 650};
  // Five weeks give 158 * 5 + 161 = 951.
  const std::int64_t height = std::int64_t{158} * weeks + 161;
  return {1028, static_cast<double>(height)};
}

std::int32_t truncate_to_i32(double value) {
  constexpr auto low = std::numeric_limits<std::int32_t>::min();
  constexpr auto high = std::numeric_limits<std::int32_t>::max();
  // Tested first: NaN fails both comparisons below and would reach the cast, which is undefined
  // for it.
  if (std::isnan(value)) return 0;
  if (value <= low) return low;
  if (value >= high) return high;
  return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace pindle
