/*
 * Turns fixed window descriptions into toolkit windows and ties the panel, the ball, the tray and
 * the shortcut to the shell. A window is looked up by its label before it is made, so one that
 * already exists is kept. The order matters: the windows come before watch_monitors, which
 * attaches its move handlers only to those it can find.
 */
#include "shell/setup_app.h"

#include "records/log.h"
#include "shell/startup_restore.h"

namespace pindle {
namespace {

WindowSpec panel_spec(std::span<const WindowIcon> icons) {
  WindowSpec spec;
  spec.label = kPanelLabel;
  spec.page = "/panel.html";
  spec.title = "岚札 - 任务管理";
  // The size panel_size gives outside the calendar; three calendar weeks would need 1028 x 635
  // (158 x 3 + 161).
  spec.size = {600, 650};
  spec.min_size = LogicalSize{320, 400};
  spec.resizable = true;
  spec.visible = false;
  spec.decorations = false;
  spec.skip_taskbar = false;
  spec.icons.assign(icons.begin(), icons.end());
  return spec;
}

// The two small windows the pages place themselves: on top, frameless, fixed size, no taskbar entry.
WindowSpec popup_spec(const char* label, const char* page, const char* title, LogicalSize size) {
  WindowSpec spec;
  spec.label = label;
  spec.page = page;
  spec.title = title;
  spec.size = size;
  spec.resizable = false;
  spec.visible = false;
  spec.decorations = false;
  spec.always_on_top = true;
  spec.skip_taskbar = true;
  return spec;
}

// A failed creation is dropped, so setup goes on without that window.
void create_unless_present(Toolkit& toolkit, const WindowSpec& spec) {
  if (!toolkit.find_window(spec.label)) (void)toolkit.create_window(spec);
}

// The ids are the strings DesktopShell::handle_menu_event compares with; it ignores one it does
// not know, so change both together.
TraySpec tray_spec(const SetupParts& parts) {
  return {parts.icon_name,
          parts.window_icon,
          "岚札",
          {{"show_floatball", "显示悬浮球"}, {"open_panel", "打开面板"}, {"quit", "退出"}}};
}

constexpr KeyCombination kPanelShortcut{true, true, 'M'};

}  // namespace

Status setup_app(SetupParts& parts) {
  Toolkit& toolkit = parts.toolkit;
  DesktopShell& shell = parts.shell;

  // Kept for the error below: the second lookup, not the result of the creation, decides whether
  // setup fails.
  std::string panel_failure;
  if (!toolkit.find_window(kPanelLabel)) {
    if (auto created = toolkit.create_window(panel_spec(parts.window_icon_sizes)); !created)
      panel_failure = created.error();
  }
  auto panel = toolkit.find_window(kPanelLabel);
  if (!panel) return Error{"the panel window could not be created: " + panel_failure};
  // From here on a close request only hides the panel, so later lookups by label still find it.
  shell.watch_panel_window(*panel);

  create_unless_present(toolkit, popup_spec(kContextMenuLabel, "/contextmenu.html", "岚札 - 菜单", {120, 80}));
  WindowSpec card = popup_spec(kNotificationLabel, "/notification.html", "通知", {320, 240});
  card.transparent = true;
  // A reminder reaches the user on whichever desktop they are.
  card.all_workspaces = true;
  create_unless_present(toolkit, card);

  restore_missing_data_files(parts.state);

  if (auto ball = toolkit.find_window(kFloatballLabel)) {
    (void)ball->set_size({50, 50});
    shell.watch_ball_window(*ball);
  }
  shell.watch_monitors();

  // The callback holds the shell by reference, so the shell must outlive the tray's use of it.
  if (auto tray = parts.tray.create(tray_spec(parts), [&shell](const std::string& id) { shell.handle_menu_event(id); });
      !tray) {
    return tray;
  }

  // Another program holding the keys must not keep the user out: the tray and the ball still open
  // the panel.
  if (auto registered = parts.shortcut.register_shortcut(
          kPanelShortcut, [&shell](ShortcutState state) { shell.handle_global_shortcut(state); });
      !registered) {
    log_error("全局快捷键 " + kPanelShortcut.text() + " 注册失败: " + registered.error());
  }
  return {};
}

}  // namespace pindle
