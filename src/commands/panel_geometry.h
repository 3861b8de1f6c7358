#pragma once
// Panel sizes and positions computed from page values, without overflow, for the desktop shell.
#include <cstdint>
#include <string_view>

#include "commands/shell.h"

namespace pindle {

// 600 x 650; for "calendar" 1028 x (158 * weeks + 161), in 64 bits, so any `weeks` gives a number.
LogicalSize panel_size_for_tab(std::string_view tab, std::int32_t weeks);

// Toward zero, saturating at the 32-bit limits; NaN gives 0.
std::int32_t truncate_to_i32(double value);

}  // namespace pindle
