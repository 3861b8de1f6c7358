#pragma once
// Texts placed into scripts that a page evaluates.
#include <string>
#include <string_view>

namespace pindle {

// A double-quoted script string literal of `text` that evaluates back to `text`: quotes,
// backslashes and control characters are escaped, and so are U+2028 and U+2029 (line breaks to a
// script parser) and "</" so that no text can end its literal or its script. Invalid UTF-8 bytes
// become U+FFFD.
std::string script_string_literal(std::string_view text);

}  // namespace pindle
