#pragma once
// A system-wide key combination, reported on press and on release.
#include <functional>
#include <string>

#include "records/result.h"

namespace pindle {

struct KeyCombination {
  bool control = false;
  bool shift = false;
  char key = 0;  // an upper-case letter
  // "Ctrl+Shift+M"
  std::string text() const { return std::string(control ? "Ctrl+" : "") + (shift ? "Shift+" : "") + key; }
};

enum class ShortcutState { pressed, released };

// The press is reported on the main thread; the release on a short-lived thread of the service.
// Holding the keys down reports nothing more.
using ShortcutHandler = std::function<void(ShortcutState)>;

class GlobalShortcut {
 public:
  virtual ~GlobalShortcut() = default;
  // Fails while another program holds the combination. Main thread only.
  virtual Status register_shortcut(const KeyCombination& keys, ShortcutHandler handler) = 0;
};

}  // namespace pindle
