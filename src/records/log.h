#pragma once
// One time-stamped console line: "[%Y-%m-%d %H:%M:%S] [INFO] message" (UTC).
#include <string_view>

namespace pindle {

void log_info(std::string_view message);   // standard output
void log_error(std::string_view message);  // standard error

}  // namespace pindle
