#include "commands/answer.h"
#include "commands/command_table.h"
#include "records/settings.h"

namespace pindle {
namespace {

CommandAnswer invoke_load_app_settings(CommandContext&, const CommandRequest& request) {
  return run_command(request, [] { return load_app_settings(); });
}

CommandAnswer invoke_save_app_settings(CommandContext&, const CommandRequest& request) {
  return run_command(
      request, [](const AppSettings& settings) { return save_app_settings(settings); }, SettingsArg{"settings"});
}

constexpr CommandEntry entries[] = {
    {"load_app_settings", invoke_load_app_settings},
    {"save_app_settings", invoke_save_app_settings},
};

}  // namespace

std::span<const CommandEntry> settings_command_entries() { return entries; }

}  // namespace pindle
