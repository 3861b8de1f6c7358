#pragma once
// Identifiers of new tasks, steps, ideas and attachment files.
#include <string>

namespace pindle {

// A random version-4 UUID, 36 characters of lower-case hyphenated hex, from getrandom(2).
// A failing random source ends the program.
std::string new_uuid_v4_text();

}  // namespace pindle
