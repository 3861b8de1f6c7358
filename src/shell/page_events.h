#pragma once
// The events the native side raises in the pages: each a DOM event on the page's window.
#include <string>
#include <string_view>

namespace pindle {

// window.dispatchEvent(new CustomEvent("pindle-theme-mode", { detail: "<mode>" })), the mode a double-quoted
// script string literal.
std::string theme_mode_event_script(std::string_view theme_mode);

}  // namespace pindle
