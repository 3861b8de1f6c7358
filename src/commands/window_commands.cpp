// The window and notification commands: decoded here, carried out by the desktop shell.
#include "commands/answer.h"
#include "commands/command_table.h"
#include "commands/shell.h"

namespace pindle {
namespace {

// The descriptors after the lambda supply its parameters by position. Label and coordinates differ
// in type, but x and y do not, so their order here decides which is which.
CommandAnswer invoke_move_window(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](const std::string& label, double x, double y) { return context.shell.move_window(label, x, y); },
      Text{"label"}, Float64{"x"}, Float64{"y"});
}

// Takes no arguments, so run_command gets no descriptors and the lambda has no parameters.
CommandAnswer invoke_get_screen_size(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.get_screen_size(); });
}

// The four flat arguments are regrouped into two braced values for the shell: the floatball's
// position first, then the tab with its weeks. The positions are whole numbers here, whereas
// move_window takes floating-point ones.
CommandAnswer invoke_show_panel(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](std::int32_t floatball_x, std::int32_t floatball_y, const std::string& tab, std::int32_t weeks) {
        return context.shell.show_panel(context.state, {floatball_x, floatball_y}, {tab, weeks});
      },
      Int32{"floatballX"}, Int32{"floatballY"}, Text{"tab"}, Int32{"weeks"});
}

// The application state goes along, as in show_panel; the context menu and notification commands
// below call the shell without it.
CommandAnswer invoke_hide_panel(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.hide_panel(context.state); });
}

// Takes the same four arguments as show_panel but lists tab and weeks first. The lambda's
// parameters follow that order, and the call then regroups them into the order the shell expects.
// When editing, change the descriptors and the parameters together: floatball_x, floatball_y and
// weeks are all std::int32_t, so a mix-up among them compiles.
CommandAnswer invoke_panel_refresh(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const std::string& tab, std::int32_t weeks, std::int32_t floatball_x, std::int32_t floatball_y) {
        return context.shell.panel_refresh(context.state, {floatball_x, floatball_y}, {tab, weeks});
      },
      Text{"tab"}, Int32{"weeks"}, Int32{"floatballX"}, Int32{"floatballY"});
}

// The request carries no position; the shell gets only the application state to work from.
CommandAnswer invoke_save_panel_position_cmd(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.save_panel_position_cmd(context.state); });
}

CommandAnswer invoke_get_floatball_position(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.get_floatball_position(); });
}

CommandAnswer invoke_is_contextmenu_visible(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.is_contextmenu_visible(); });
}

CommandAnswer invoke_hide_contextmenu(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.hide_contextmenu(); });
}

// Both coordinates are Float64 and differ only by place, so "x" must stay first.
CommandAnswer invoke_show_contextmenu(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](double x, double y) { return context.shell.show_contextmenu(x, y); }, Float64{"x"}, Float64{"y"});
}

// Two pairs of equal type follow each other, coordinates and then texts; within each pair only the
// order tells the values apart.
CommandAnswer invoke_show_notification(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](double x, double y, const std::string& title, const std::string& body) {
        return context.shell.show_notification(x, y, title, body);
      },
      Float64{"x"}, Float64{"y"}, Text{"title"}, Text{"body"});
}

CommandAnswer invoke_hide_notification(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.hide_notification(); });
}

CommandAnswer invoke_is_notification_visible(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return context.shell.is_notification_visible(); });
}

// The delay is a whole number of minutes, passed on without a range check here, so zero and
// negative values reach the shell as well.
CommandAnswer invoke_snooze_notification(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request, [&](std::int32_t minutes) { return context.shell.snooze_notification(minutes); }, Int32{"minutes"});
}

// The text in each row is the command's name as offered to callers, and it need not match the
// function's name. A handler without a row here is not part of what window_command_entries()
// returns.
constexpr CommandEntry entries[] = {
    {"move_window", invoke_move_window},
    {"get_screen_size", invoke_get_screen_size},
    {"show_panel", invoke_show_panel},
    {"hide_panel", invoke_hide_panel},
    {"panel_refresh", invoke_panel_refresh},
    {"save_panel_position_cmd", invoke_save_panel_position_cmd},
    {"get_floatball_position", invoke_get_floatball_position},
    {"is_contextmenu_visible", invoke_is_contextmenu_visible},
    {"hide_contextmenu", invoke_hide_contextmenu},
    {"show_contextmenu", invoke_show_contextmenu},
    {"show_notification", invoke_show_notification},
    {"hide_notification", invoke_hide_notification},
    {"is_notification_visible", invoke_is_notification_visible},
    {"snooze_notification", invoke_snooze_notification},
};

}  // namespace

// The span points at the static table above and stays valid for the whole run. The table sits in
// an unnamed namespace, so it does not clash with the `entries` of the task commands.
std::span<const CommandEntry> window_command_entries() { return entries; }

}  // namespace pindle
