#pragma once
// The one-time setup step, run on the main thread once the floating ball's window exists.
#include <span>
#include <string>

#include "config/window_icon.h"
#include "records/app_state.h"
#include "records/result.h"
#include "shell/desktop_shell.h"
#include "shell/global_shortcut.h"
#include "shell/toolkit.h"
#include "shell/tray.h"

namespace pindle {

struct SetupParts {
  Toolkit& toolkit;
  DesktopShell& shell;
  AppState& state;
  Tray& tray;
  GlobalShortcut& shortcut;
  WindowIcon window_icon;                         // the tray's image where the icon theme lacks icon_name
  std::span<const WindowIcon> window_icon_sizes;  // of the panel: the same picture at every size
  std::string icon_name;                          // of the installed icon theme
};

// Creates the panel, context-menu and notification windows, restores missing data files, sizes the
// floating ball, puts up the tray and registers Ctrl+Shift+M. Fails when the panel cannot be had or
// the tray cannot be built; a shortcut held by another program is logged and the program goes on.
Status setup_app(SetupParts& parts);

}  // namespace pindle
