#include "host/page_calls.h"

#include <fmt/format.h>

#include <map>
#include <memory>

#include "host/address_rules.h"

namespace pindle {
namespace {

// A text member of an object, or none when absent, null or not a text.
std::optional<std::string> text_member(const JsonValue& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

Result<std::string> required_text(const JsonValue& args, const char* key, const std::string& command) {
  if (auto text = text_member(args, key)) return *text;
  return Error{fmt::format("invalid args `{}` for command `{}`: a text is required", key, command)};
}

SaveDialogOptions save_options(const JsonValue& args) {
  SaveDialogOptions options;
  const JsonValue empty = JsonValue::object();
  const JsonValue& given = args.is_object() && args.contains("options") ? args["options"] : empty;
  options.title = text_member(given, "title").value_or("");
  options.default_path = text_member(given, "defaultPath").value_or("");
  if (given.is_object() && given.contains("filters") && given["filters"].is_array()) {
    for (const auto& filter : given["filters"]) {
      FileFilter file_filter{text_member(filter, "name").value_or(""), {}};
      if (filter.is_object() && filter.contains("extensions") && filter["extensions"].is_array()) {
        for (const auto& extension : filter["extensions"]) {
          if (extension.is_string()) file_filter.extensions.push_back(extension.get<std::string>());
        }
      }
      options.filters.push_back(std::move(file_filter));
    }
  }
  return options;
}

// Texts from the system (file names above all) need not be UTF-8; a bad byte must not end the program.
std::string answer_json(const JsonValue& value) {
  return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

CommandAnswer status_answer(const Status& status) {
  return status ? resolved_with(nullptr) : rejected_with(status.error());
}

// One host command: its arguments, the calling window, and the reply it answers once.
struct HostCall {
  const JsonValue& args;
  const std::string& label;
  HostServices& services;
  const HostAccessTable& access;
  Reply reply;
};

void save_dialog(HostCall& call) {
  // Shared by the copies the service may make of `done`; the last one to go answers if none did.
  auto reply = std::make_shared<Reply>(std::move(call.reply));
  call.services.show_save_dialog(call.label, save_options(call.args), [reply](auto path) {
    std::move(*reply).answer(path ? resolved_with(*path) : resolved_with(nullptr));
  });
}

void message_dialog(HostCall& call) {
  auto message = required_text(call.args, "message", "message");
  if (!message) return std::move(call.reply).answer(rejected_with(message.error()));
  call.services.show_message(call.label, text_member(call.args, "title").value_or(""), message.value(),
                             text_member(call.args, "kind").value_or("info"));
  std::move(call.reply).answer(resolved_with(nullptr));
}

void shell_open(HostCall& call) {
  auto target = required_text(call.args, "path", "open");
  if (!target) return std::move(call.reply).answer(rejected_with(target.error()));
  // `with` would name a program to run; the pages never give one.
  if (text_member(call.args, "with"))
    return std::move(call.reply).answer(rejected_with("opening with a named program is not supported"));
  if (!shell_open_allows(target.value())) {
    return std::move(call.reply).answer(rejected_with(fmt::format("the shell may not open `{}`", target.value())));
  }
  std::move(call.reply).answer(status_answer(call.services.open_with_default_app(target.value())));
}

void open_url(HostCall& call) {
  auto url = required_text(call.args, "url", "open_url");
  if (!url) return std::move(call.reply).answer(rejected_with(url.error()));
  if (text_member(call.args, "with"))
    return std::move(call.reply).answer(rejected_with("opening with a named program is not supported"));
  const ScopeLists* scope = call.access.service_scope("opener");
  if (scope && !scope->admits(url.value())) {
    return std::move(call.reply).answer(rejected_with(fmt::format("Not allowed to open url {}", url.value())));
  }
  std::move(call.reply).answer(status_answer(call.services.open_with_default_app(url.value())));
}

void notify(HostCall& call) {
  const JsonValue& options = call.args.contains("options") ? call.args["options"] : call.args;
  auto title = text_member(options, "title");
  if (!title)
    return std::move(call.reply).answer(rejected_with("invalid args `title` for command `notify`: a text is required"));
  std::move(call.reply).answer(status_answer(call.services.notify(*title, text_member(options, "body").value_or(""))));
}

// The host commands that have a service here; the access table may grant more, which are refused as
// not supported.
const std::map<std::string, void (*)(HostCall&), std::less<>>& host_commands() {
  static const std::map<std::string, void (*)(HostCall&), std::less<>> commands = {
      {"plugin:dialog|save", save_dialog},
      {"plugin:dialog|message", message_dialog},
      {"plugin:shell|open", shell_open},
      {"plugin:opener|open_url", open_url},
      {"plugin:notification|is_permission_granted",
       [](HostCall& call) { std::move(call.reply).answer(resolved_with(call.services.can_notify())); }},
      {"plugin:notification|request_permission",
       [](HostCall& call) {
         std::move(call.reply).answer(resolved_with(call.services.can_notify() ? "granted" : "denied"));
       }},
      {"plugin:notification|notify", notify},
      {"plugin:window|start_dragging",
       [](HostCall& call) { std::move(call.reply).answer(status_answer(call.services.start_dragging(call.label))); }},
      {"plugin:window|internal_toggle_maximize",
       [](HostCall& call) { std::move(call.reply).answer(status_answer(call.services.toggle_maximize(call.label))); }},
  };
  return commands;
}

}  // namespace

CommandAnswer resolved_with(const JsonValue& value) { return {true, answer_json(value)}; }
CommandAnswer rejected_with(const std::string& error) { return {false, answer_json(JsonValue(error))}; }

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    Reply dropped(std::move(*this));
    send_ = std::exchange(other.send_, nullptr);
  }
  return *this;
}

Reply::~Reply() {
  if (send_) send_(rejected_with(unanswered_call_error));
}

void Reply::answer(CommandAnswer given) && {
  // Taken out first: whatever the answer sets off finds this reply spent.
  if (auto send = std::exchange(send_, nullptr)) send(std::move(given));
}

PageCallRouter::PageCallRouter(const HostAccessTable& access, HostServices& services, OwnCommands own_commands)
    : access_(access), services_(services), own_commands_(std::move(own_commands)) {}

void PageCallRouter::route(PageCall call, Reply reply) {
  auto admitted = access_.authorize(call.command, call.caller);
  if (!admitted) return std::move(reply).answer(rejected_with(admitted.error()));
  if (call.command.starts_with("plugin:")) return run_host_command(call, std::move(reply));

  CommandRequest request{call.command, std::move(call.payload), call.caller.window_label};
  auto answer = own_commands_(request);
  std::move(reply).answer(answer ? std::move(*answer)
                                 : rejected_with(fmt::format("Command {} not found", request.name)));
}

void PageCallRouter::run_host_command(const PageCall& call, Reply reply) {
  const auto* args = std::get_if<JsonValue>(&call.payload);
  if (!args) {
    return std::move(reply).answer(
        rejected_with(fmt::format("invalid args for command `{}`: expected a JSON object", call.command)));
  }
  const auto& commands = host_commands();
  auto found = commands.find(call.command);
  if (found == commands.end()) {
    return std::move(reply).answer(rejected_with(fmt::format("Host command {} is not supported", call.command)));
  }
  HostCall host_call{*args, call.caller.window_label, services_, access_, std::move(reply)};
  found->second(host_call);
}

}  // namespace pindle
