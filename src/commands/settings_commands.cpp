/*
 * Answers the two settings commands: loading reads from the data directory at each call, and
 * saving writes there, then tells the shell.
 */
#include "commands/answer.h"
#include "commands/command_table.h"
#include "records/settings.h"

namespace pindle {
namespace {

CommandAnswer invoke_load_app_settings(CommandContext& context, const CommandRequest& request) {
  return run_command(request, [&] { return load_app_settings(context.state.data_dir); });
}

CommandAnswer invoke_save_app_settings(CommandContext& context, const CommandRequest& request) {
  return run_command(
      request,
      [&](const AppSettings& settings) {
        auto saved = save_app_settings(context.state.data_dir, settings);
        // Only after a successful write, so the pages are not told of a theme mode that was not
        // stored.
        if (saved) context.shell.theme_mode_saved(settings.theme_mode);
        return saved;
      },
      SettingsArg{"settings"});
}

// The names under which requests reach the functions above.
constexpr CommandEntry entries[] = {
    {"load_app_settings", invoke_load_app_settings},
    {"save_app_settings", invoke_save_app_settings},
};

}  // namespace

std::span<const CommandEntry> settings_command_entries() { return entries; }

}  // namespace pindle
