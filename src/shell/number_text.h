#pragma once
// Numbers as the shell's log lines show them, and the one float-to-integer rule of window geometry.
#include <cstdint>
#include <string>

namespace pindle {

// Shortest decimal form that reads back as the same double, never with an exponent: 600, 1869.6.
std::string number_text(double value);

// Truncates toward zero and saturates to the 32-bit range; NaN gives 0.
std::int32_t saturating_int32(double value);

}  // namespace pindle
