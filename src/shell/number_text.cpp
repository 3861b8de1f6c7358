#include "shell/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace pindle {

std::string number_text(double value) {
  // A double in fixed notation needs at most 309 integer digits plus the shortest fraction.
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc{}) return "nan";
  return std::string(buffer, end);
}

std::int32_t saturating_int32(double value) {
  if (std::isnan(value)) return 0;
  constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
  constexpr auto highest = std::numeric_limits<std::int32_t>::max();
  if (value <= lowest) return lowest;
  if (value >= highest) return highest;
  return static_cast<std::int32_t>(value);  // the conversion truncates toward zero
}

}  // namespace pindle
