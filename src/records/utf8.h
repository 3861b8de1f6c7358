#pragma once
// UTF-8 well-formedness: no overlong forms, no surrogates, nothing beyond U+10FFFF.
#include <cstddef>
#include <string_view>

namespace pindle {

// Length of the well-formed sequence that starts at `pos`, or 0 when there is none.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view text);

}  // namespace pindle
