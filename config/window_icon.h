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

// The 32 x 32 icon of the panel window and the tray, built from config/icons/32x32.png.
WindowIcon default_window_icon();

}  // namespace pindle
