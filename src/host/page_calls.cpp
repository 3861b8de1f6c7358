#include "host/page_calls.h"

#include <fmt/format.h>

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

}  // namespace

CommandAnswer resolved_with(const JsonValue& value) { return {true, answer_json(value), {}}; }
CommandAnswer rejected_with(const std::string& error) { return {false, answer_json(JsonValue(error)), {}}; }

PageCallRouter::PageCallRouter(const HostAccessTable& access, HostServices& services, OwnCommands own_commands)
    : access_(access), services_(services), own_commands_(std::move(own_commands)) {}

void PageCallRouter::route(PageCall call, Reply reply) {
  auto admitted = access_.authorize(call.command, call.caller);
  if (!admitted) return reply(rejected_with(admitted.error()));
  if (call.command.starts_with("plugin:")) return run_host_command(call, std::move(reply));

  CommandRequest request{call.command, std::move(call.payload), call.caller.window_label};
  auto answer = own_commands_(request);
  reply(answer ? std::move(*answer) : rejected_with(fmt::format("Command {} not found", request.name)));
}

void PageCallRouter::run_host_command(const PageCall& call, Reply reply) {
  const auto* args = std::get_if<JsonValue>(&call.payload);
  if (!args)
    return reply(rejected_with(fmt::format("invalid args for command `{}`: expected a JSON object", call.command)));
  const std::string& label = call.caller.window_label;
  const std::string& command = call.command;
  auto status_answer = [](const Status& status) {
    return status ? resolved_with(nullptr) : rejected_with(status.error());
  };

  if (command == "plugin:dialog|save") {
    services_.show_save_dialog(label, save_options(*args), [reply](std::optional<std::string> path) {
      reply(path ? resolved_with(*path) : resolved_with(nullptr));
    });
  } else if (command == "plugin:dialog|message") {
    auto message = required_text(*args, "message", "message");
    if (!message) return reply(rejected_with(message.error()));
    services_.show_message(label, text_member(*args, "title").value_or(""), message.value(),
                           text_member(*args, "kind").value_or("info"));
    reply(resolved_with(nullptr));
  } else if (command == "plugin:shell|open") {
    auto target = required_text(*args, "path", "open");
    if (!target) return reply(rejected_with(target.error()));
    // `with` would name a program to run; the pages never give one.
    if (text_member(*args, "with")) return reply(rejected_with("opening with a named program is not supported"));
    if (!shell_open_allows(target.value())) {
      return reply(rejected_with(fmt::format("the shell may not open `{}`", target.value())));
    }
    reply(status_answer(services_.open_with_default_app(target.value())));
  } else if (command == "plugin:opener|open_url") {
    auto url = required_text(*args, "url", "open_url");
    if (!url) return reply(rejected_with(url.error()));
    if (text_member(*args, "with")) return reply(rejected_with("opening with a named program is not supported"));
    const ScopeLists* scope = access_.service_scope("opener");
    if (scope && !scope->admits(url.value())) {
      return reply(rejected_with(fmt::format("Not allowed to open url {}", url.value())));
    }
    reply(status_answer(services_.open_with_default_app(url.value())));
  } else if (command == "plugin:notification|is_permission_granted") {
    reply(resolved_with(services_.can_notify()));
  } else if (command == "plugin:notification|request_permission") {
    reply(resolved_with(services_.can_notify() ? "granted" : "denied"));
  } else if (command == "plugin:notification|notify") {
    const JsonValue& options = args->contains("options") ? (*args)["options"] : *args;
    auto title = text_member(options, "title");
    if (!title) return reply(rejected_with("invalid args `title` for command `notify`: a text is required"));
    reply(status_answer(services_.notify(*title, text_member(options, "body").value_or(""))));
  } else if (command == "plugin:window|start_dragging") {
    reply(status_answer(services_.start_dragging(label)));
  } else if (command == "plugin:window|internal_toggle_maximize") {
    reply(status_answer(services_.toggle_maximize(label)));
  } else {
    reply(rejected_with(fmt::format("Host command {} is not supported", command)));
  }
}

}  // namespace pindle
