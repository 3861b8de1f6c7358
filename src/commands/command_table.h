#pragma once
// One entry per command: its name and the handler that decodes, runs and answers it.
#include <span>
#include <string_view>

#include "commands/dispatcher.h"

namespace pindle {

using CommandHandler = CommandAnswer (*)(CommandContext&, const CommandRequest&);

struct CommandEntry {
  std::string_view name;
  CommandHandler handler;
};

// Each family contributes its entries; the dispatcher joins them (dispatcher.cpp lists the families).
std::span<const CommandEntry> task_command_entries();
std::span<const CommandEntry> step_command_entries();
std::span<const CommandEntry> idea_command_entries();
std::span<const CommandEntry> attachment_command_entries();
std::span<const CommandEntry> settings_command_entries();
std::span<const CommandEntry> backup_command_entries();
std::span<const CommandEntry> window_command_entries();
std::span<const CommandEntry> app_command_entries();

// Every name the dispatcher answers for, in family order.
std::span<const CommandEntry> all_command_entries();

}  // namespace pindle
