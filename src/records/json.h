#pragma once
// In-memory JSON values (command arguments) and the one string encoder every writer shares.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pindle {

using JsonValue = nlohmann::ordered_json;

// Appends `text` as a JSON string literal: quote and backslash escaped, \b \t \n \f \r, other
// controls as \u00xx, everything else (non-ASCII, '/', U+007F) as its UTF-8 bytes.
void append_json_string(std::string& out, std::string_view text);

// The reader's description of a value's kind in error texts, e.g. "integer `2`", "string \"x\"", "map".
std::string describe_json_value(const JsonValue& value);

}  // namespace pindle
