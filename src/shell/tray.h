#pragma once
// The tray icon with its menu, as the shell needs it.
#include <functional>
#include <string>
#include <vector>

#include "config/window_icon.h"
#include "records/result.h"

namespace pindle {

struct TrayMenuItem {
  std::string id;
  std::string text;
};

struct TraySpec {
  std::string icon_name;  // shown by name when the desktop's icon theme has it
  WindowIcon icon;        // else this image
  std::string tooltip;
  std::vector<TrayMenuItem> items;  // shown in this order
};

// Runs on the main thread with the id of the chosen item.
using TrayItemHandler = std::function<void(const std::string& item_id)>;

class Tray {
 public:
  virtual ~Tray() = default;
  // Puts the icon up; it stays until the program ends. Main thread only.
  virtual Status create(const TraySpec& spec, TrayItemHandler on_item) = 0;
};

}  // namespace pindle
