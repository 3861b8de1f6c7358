/*
 * Defines one command that asks the shell to exit and one that answers the build's version, and
 * hands both out as a table of names and handlers.
 */
#include "commands/answer.h"
#include "commands/command_table.h"
#include "commands/console.h"

namespace pindle {
namespace {

constexpr std::string_view app_version = PINDLE_VERSION;  // the project version of the build

CommandAnswer invoke_exit_app(CommandContext& context, const CommandRequest& request) {
  // When the request only asks for the command's shape, run_command returns without calling this
  // body, so nothing exits.
  return run_command(request, [&] {
    print_line("[Floatball] Exit app requested");
    context.shell.request_exit(0);
    return Status::success();
  });
}

CommandAnswer invoke_get_app_version(CommandContext&, const CommandRequest& request) {
  return run_command(request, [] { return std::string(app_version); });
}

constexpr CommandEntry entries[] = {
    {"exit_app", invoke_exit_app},
    {"get_app_version", invoke_get_app_version},
};

}  // namespace

std::span<const CommandEntry> app_command_entries() { return entries; }

}  // namespace pindle
