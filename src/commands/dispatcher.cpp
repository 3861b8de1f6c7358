/*
 * Joins the command families into one index and runs the handler whose name matches a request. The
 * index is built on first use and only read afterwards, and a lookup compares just the names of
 * the request's length.
 */
#include "commands/dispatcher.h"

#include <array>
#include <vector>

#include "commands/command_table.h"

namespace pindle {
namespace {

// No command name is longer than this; longer names are rejected before any comparison.
constexpr std::size_t longest_name = 26;

struct CommandIndex {
  std::vector<CommandEntry> all;
  // One slot for each length from 0 to 26, hence the extra one.
  std::array<std::vector<CommandEntry>, longest_name + 1> by_length;
};

const CommandIndex& command_index() {
  static const CommandIndex index = [] {
    CommandIndex built;
    using Family = std::span<const CommandEntry> (*)();
    constexpr Family families[] = {
        task_command_entries,     step_command_entries,   idea_command_entries,   attachment_command_entries,
        settings_command_entries, backup_command_entries, window_command_entries, app_command_entries,
    };
    for (Family family : families) {
      for (const CommandEntry& entry : family()) {
        built.all.push_back(entry);
        // A longer name would still be listed in all but could never be dispatched.
        if (entry.name.size() <= longest_name) built.by_length[entry.name.size()].push_back(entry);
      }
    }
    return built;
  }();
  return index;
}

}  // namespace

std::span<const CommandEntry> all_command_entries() { return command_index().all; }

std::optional<CommandAnswer> dispatch_command(CommandContext& context, const CommandRequest& request) {
  const std::string_view name = request.name;
  // Also keeps the array index below in range.
  if (name.size() > longest_name) return std::nullopt;
  for (const CommandEntry& entry : command_index().by_length[name.size()]) {
    if (entry.name == name) return entry.handler(context, request);
  }
  return std::nullopt;
}

}  // namespace pindle
