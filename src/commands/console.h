#pragma once
// Plain console lines of the commands (no time stamp, no tag of the log's own).
#include <string>
#include <string_view>

namespace pindle {

// One whole line on the console's standard output, or on its standard error (records/log.h).
void print_line(std::string_view text);
void print_error_line(std::string_view text);

// The text between double quotes, with \" \\ \t \r \n \0 and \u{hex} for control, format, private-use,
// unassigned and combining characters and separators other than the space; all else unchanged.
std::string quoted_text(std::string_view text);

}  // namespace pindle
