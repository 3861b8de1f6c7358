#pragma once
// One page call through the bridge: checked against the access table, then answered by the
// program's own commands or by a host service. Every call is answered exactly once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "commands/command_shape.h"
#include "commands/dispatcher.h"
#include "host/access_table.h"
#include "records/json.h"
#include "records/result.h"

namespace pindle {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string default_path;  // a proposed file name, or a path whose folder the dialog opens
};

// A notification's texts, as the pages send them.
struct NotificationText {
  std::string title;
  std::string body;
};

// The services behind the host commands the pages use. They run on the main thread.
class HostServices {
 public:
  virtual ~HostServices() = default;
  // `done` gets the chosen path, or none when the user cancels; called once, later.
  virtual void show_save_dialog(const std::string& window_label, const SaveDialogOptions& options,
                                std::function<void(std::optional<std::string>)> done) = 0;
  // Shows a message dialog and returns at once.
  virtual void show_message(const std::string& window_label, const std::string& title, const std::string& message,
                            const std::string& kind) = 0;
  // Opens the address with the desktop's default application.
  virtual Status open_with_default_app(const std::string& address) = 0;
  virtual bool can_notify() = 0;
  virtual Status notify(const std::string& title, const std::string& body) = 0;
  virtual Status start_dragging(const std::string& window_label) = 0;
  virtual Status toggle_maximize(const std::string& window_label) = 0;
};

struct PageCall {
  std::string command;
  std::variant<JsonValue, std::vector<std::uint8_t>> payload = JsonValue::object();
  Caller caller;
  // The name of the last list of this command the page read whole and keeps, if any.
  std::string kept_list{};
};

using OwnCommands = std::function<std::optional<CommandAnswer>(const CommandRequest&)>;

CommandAnswer resolved_with(const JsonValue& value);
CommandAnswer rejected_with(const std::string& error);

// What a reply that goes unanswered answers the page, which would otherwise wait for ever.
inline constexpr const char* unanswered_call_error = "the call was left unanswered";

// The one answer to one page call, held by whoever is to give it. Moved, never copied; answering uses
// it up (`std::move(reply).answer(...)`, so that a second answer is a use after a move), and a reply
// that goes unanswered answers unanswered_call_error as it goes.
class Reply {
 public:
  explicit Reply(std::function<void(CommandAnswer)> send) : send_(std::move(send)) {}
  Reply(Reply&& other) noexcept : send_(std::exchange(other.send_, nullptr)) {}
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  // A reply that was answered, or moved from, answers nothing more.
  void answer(CommandAnswer given) &&;

 private:
  std::function<void(CommandAnswer)> send_;
};

class PageCallRouter {
 public:
  PageCallRouter(const HostAccessTable& access, HostServices& services, OwnCommands own_commands);

  void route(PageCall call, Reply reply);

  // Each host command served here, by name, with what it states of its arguments and answer (nothing runs).
  std::vector<std::pair<std::string_view, CommandShape>> host_command_shapes();

 private:
  void run_host_command(PageCall call, Reply reply);

  const HostAccessTable& access_;
  HostServices& services_;
  OwnCommands own_commands_;
};

}  // namespace pindle
