#pragma once
// The command protocol: one request per page call, answered exactly once.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

// A whole list (the tasks, the ideas) as an answer its reader takes a part at a time, when it likes: a
// long one then travels in pieces with other calls in between, and the elements the page holds
// already need not be written at all. It answers the list as it was when the command ran, whatever
// changes it later.
class ListAnswer {
 public:
  using Digest = std::array<std::uint64_t, 2>;
  struct Element {
    Digest digest;       // equal elements have equal digests, made without writing their text
    std::size_t weight;  // about the length of its text
  };

  virtual ~ListAnswer() = default;
  virtual const std::vector<Element>& elements() const = 0;
  // Hands the compact JSON of each element from `begin` to `end` that `wanted` names to `take`, in
  // order. Asked in order of `begin`; once for each element. `wanted` says it for every element at
  // once, before the first call.
  virtual void write(std::size_t begin, std::size_t end,
                     const std::function<void(std::size_t index, std::string_view json)>& take) = 0;
  virtual void want_only(std::vector<bool> wanted) = 0;
};

// The call's answer: `json` is compact JSON; a rejection carries the error text as a JSON string. A
// whole list comes as `list` instead, `json` empty.
struct CommandAnswer {
  bool resolved = true;
  std::string json;
  std::shared_ptr<ListAnswer> list{};
};

// The whole compact JSON of an answer, a list written out whole.
std::string answer_text(const CommandAnswer& answer);

// The host values a command may take besides its page arguments.
struct CommandContext {
  AppState& state;
  Shell& shell;
};

// nullopt: not one of the program's commands; the bridge rejects with "Command {} not found".
std::optional<CommandAnswer> dispatch_command(CommandContext& context, const CommandRequest& request);

}  // namespace pindle
