#pragma once
// The text a page's bridge posts for one call: {"cmd": text, "args": value} or, for a byte body,
// {"cmd": text, "bytes": [0..255, ...]}.
#include <string_view>

#include "host/page_calls.h"
#include "records/result.h"

namespace pindle {

// The call it asks for, without its caller (which the host knows, not the page). Anything else,
// however deep or large, is an error text the bridge answers with.
Result<PageCall> read_bridge_message(std::string_view text);

}  // namespace pindle
