#pragma once
// In-memory JSON values (command arguments) and the one string encoder every writer shares.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.h"

namespace pindle {

class JsonReader;

using JsonValue = nlohmann::ordered_json;

// A JSON text from outside (a page's message, a request) as an in-memory value, read by the strict
// reader: its nesting cap keeps the value shallow enough for every recursive walk over it (copies,
// dumps), where an unbounded text would exhaust the stack.
Result<JsonValue> parse_json_value(std::string_view text);
// The value at the reader's position; faults are thrown like the reader's own.
JsonValue read_json_value(JsonReader& reader);

// Appends `text` as a JSON string literal: quote and backslash escaped, \b \t \n \f \r, other
// controls as \u00xx, everything else (non-ASCII, '/', U+007F) as its UTF-8 bytes.
void append_json_string(std::string& out, std::string_view text);
// The same without the two quotes, for a writer that puts them with the text around.
void append_json_string_content(std::string& out, std::string_view text);
// Whether `text` stands in a JSON string as it is, with nothing to escape.
bool is_plain_json_text(std::string_view text);

// The reader's description of a value's kind in error texts, e.g. "integer `2`", "string \"x\"", "map".
std::string describe_json_value(const JsonValue& value);

}  // namespace pindle
