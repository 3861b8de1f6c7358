#pragma once
// The command protocol: one request per page call, answered exactly once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/app_state.h"
#include "records/json.h"

namespace pindle {

class Shell;
struct CommandShape;

// What the webview bridge hands over for one call.
struct CommandRequest {
  std::string name;
  // The page's argument value, or a raw byte body (which makes every page argument fail).
  std::variant<JsonValue, std::vector<std::uint8_t>> payload;
  std::string window_label;  // the calling page's window
  // Set by the printer of the pages' command map: the handler states its shape here and runs nothing.
  CommandShape* shape = nullptr;
};

// The call's answer: `json` is compact JSON; a rejection carries the error text as a JSON string.
struct CommandAnswer {
  bool resolved = true;
  std::string json;
  // A whole list (`json` is a JSON array), with where every comma between its elements stands, so
  // that a long one can be read in pieces and its unchanged elements not sent again.
  bool list = false;
  std::vector<std::size_t> commas{};
};

// The host values a command may take besides its page arguments.
struct CommandContext {
  AppState& state;
  Shell& shell;
};

// nullopt: not one of the program's commands; the bridge rejects with "Command {} not found".
std::optional<CommandAnswer> dispatch_command(CommandContext& context, const CommandRequest& request);

}  // namespace pindle
