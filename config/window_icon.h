#pragma once
// A window or tray icon as 8-bit RGBA pixels, rows top to bottom, referring to data in the executable.
#include <cstdint>
#include <span>

namespace pindle {

struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes
};

// The application icon at every size the icon theme gets (16 to 256 px, smallest first), scaled by the
// build from config/icons/128x128@2x.png.
std::span<const WindowIcon> application_icon_sizes();

// The 32 x 32 one of them: the tray's image where the icon theme lacks the icon.
WindowIcon default_window_icon();

}  // namespace pindle
