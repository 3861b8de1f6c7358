#include "lib/setup.h"

#include "shell/desktop_shell.h"
#include "shell/native/appindicator_tray.h"
#include "shell/native/x11_global_shortcut.h"
#include "shell/setup_shell.h"

namespace pindle {

Status setup_app(SetupServices& services) {
  // Called once; these live until the process ends, as the tray icon and the key grab must.
  static ThreadTasks tasks;
  static AppIndicatorTray tray;
  static X11GlobalShortcut shortcut;

  auto desktop = std::make_unique<DesktopShell>(services.toolkit, services.state, tasks);
  DesktopShell& shell = *desktop;
  services.shell = std::move(desktop);  // page commands reach the windows from here on
  SetupParts parts{services.toolkit, shell, services.state, tray, shortcut, services.context.default_window_icon};
  return setup_shell(parts);
}

}  // namespace pindle
