#include "host/page_calls.h"

#include <fmt/format.h>

#include <map>
#include <memory>

#include "commands/arguments.h"
#include "host/address_rules.h"

namespace pindle {
namespace {

// Texts from the system (file names above all) need not be UTF-8; a bad byte must not end the program.
std::string answer_json(const JsonValue& value) {
  return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

CommandAnswer host_answer(const Status& status) {
  return status ? resolved_with(nullptr) : rejected_with(status.error());
}
template <class T>
CommandAnswer host_answer(const T& value) {
  return resolved_with(JsonValue(value));
}

// The file filters of the save dialog: a name and the extensions, either of which may be left out.
struct FileFiltersArg {
  using value_type = std::vector<FileFilter>;
  std::string_view key;
  Result<value_type> read(const Arguments& args) const {
    auto objects = args.optional_objects(key);
    if (!objects) return Error{objects.error()};
    value_type filters;
    for (const Arguments& filter : objects.value().value_or(std::vector<Arguments>{})) {
      auto members = decode_arguments(filter, OptionalText{"name"}, OptionalTexts{"extensions"});
      if (!members) return Error{members.error()};
      auto& [name, extensions] = members.value();
      filters.push_back({name.value_or(""), extensions.value_or(std::vector<std::string>{})});
    }
    return filters;
  }
};

// The save dialog's options, every member of which may be left out, as may the whole.
struct SaveOptionsArg {
  using value_type = std::optional<SaveDialogOptions>;
  std::string_view key;
  Result<value_type> read(const Arguments& args) const {
    auto object = args.optional_object(key);
    if (!object) return Error{object.error()};
    if (!object.value()) return value_type{};
    auto members = decode_arguments(*object.value(), OptionalText{"title"}, OptionalText{"defaultPath"},
                                    FileFiltersArg{"filters"});
    if (!members) return Error{members.error()};
    auto& [title, default_path, filters] = members.value();
    return value_type{SaveDialogOptions{title.value_or(""), std::move(filters), default_path.value_or("")}};
  }
};

// A notification's options: its title, and its body if it has one.
struct NotificationArg {
  using value_type = NotificationText;
  std::string_view key;
  Result<value_type> read(const Arguments& args) const {
    auto object = args.object(key);
    if (!object) return Error{object.error()};
    auto members = decode_arguments(object.value(), Text{"title"}, OptionalText{"body"});
    if (!members) return Error{members.error()};
    auto& [title, body] = members.value();
    return NotificationText{std::move(title), body.value_or("")};
  }
};

// One host command: its request, the services behind it, and the reply it answers once.
struct HostCall {
  const CommandRequest& request;
  HostServices& services;
  const HostAccessTable& access;
  Reply reply;
};

// The whole of a host command, as run_command is of a command: decode the arguments in order, call the
// body with them, answer its value. A body that returns nothing has taken the reply to answer later.
template <class Body, class... Specs>
void run_host_call(HostCall& call, Body&& body, const Specs&... specs) {
  if (call.request.shape) return state_shape<Body>(*call.request.shape, specs...);
  auto decoded = decode_arguments(Arguments(call.request), specs...);
  if (!decoded) return std::move(call.reply).answer(rejected_with(decoded.error()));
  if constexpr (std::is_void_v<std::invoke_result_t<Body, typename Specs::value_type...>>) {
    std::apply(std::forward<Body>(body), std::move(decoded).value());
  } else {
    std::move(call.reply).answer(host_answer(std::apply(std::forward<Body>(body), std::move(decoded).value())));
  }
}

void save_dialog(HostCall& call) {
  run_host_call(
      call,
      [&](const std::optional<SaveDialogOptions>& options) {
        // Shared by the copies the service may make of `done`; the last one to go answers if none did.
        auto reply = std::make_shared<Reply>(std::move(call.reply));
        call.services.show_save_dialog(
            call.request.window_label, options.value_or(SaveDialogOptions{}),
            [reply](auto path) { std::move(*reply).answer(path ? resolved_with(*path) : resolved_with(nullptr)); });
      },
      SaveOptionsArg{"options"});
}

void message_dialog(HostCall& call) {
  run_host_call(
      call,
      [&](const std::optional<std::string>& title, const std::string& message, const std::optional<std::string>& kind) {
        call.services.show_message(call.request.window_label, title.value_or(""), message, kind.value_or("info"));
        return Status::success();
      },
      OptionalText{"title"}, Text{"message"}, OptionalText{"kind"});
}

// `with` would name a program to run; the pages never give one.
constexpr const char* named_program_refusal = "opening with a named program is not supported";

void shell_open(HostCall& call) {
  run_host_call(
      call,
      [&](const std::string& target, const std::optional<std::string>& with) -> Status {
        if (with) return Error{named_program_refusal};
        if (!shell_open_allows(target)) return Error{fmt::format("the shell may not open `{}`", target)};
        return call.services.open_with_default_app(target);
      },
      Text{"path"}, OptionalText{"with"});
}

void open_url(HostCall& call) {
  run_host_call(
      call,
      [&](const std::string& url, const std::optional<std::string>& with) -> Status {
        if (with) return Error{named_program_refusal};
        const ScopeLists* scope = call.access.service_scope("opener");
        if (scope && !scope->admits(url)) return Error{fmt::format("Not allowed to open url {}", url)};
        return call.services.open_with_default_app(url);
      },
      Text{"url"}, OptionalText{"with"});
}

void notify(HostCall& call) {
  run_host_call(
      call, [&](const NotificationText& text) { return call.services.notify(text.title, text.body); },
      NotificationArg{"options"});
}

void is_permission_granted(HostCall& call) {
  run_host_call(call, [&] { return call.services.can_notify(); });
}

void request_permission(HostCall& call) {
  run_host_call(call, [&] { return std::string(call.services.can_notify() ? "granted" : "denied"); });
}

void start_dragging(HostCall& call) {
  run_host_call(call, [&] { return call.services.start_dragging(call.request.window_label); });
}

void toggle_maximize(HostCall& call) {
  run_host_call(call, [&] { return call.services.toggle_maximize(call.request.window_label); });
}

// The host commands that have a service here; the access table may grant more, which are refused as
// not supported.
const std::map<std::string, void (*)(HostCall&), std::less<>>& host_commands() {
  static const std::map<std::string, void (*)(HostCall&), std::less<>> commands = {
      {"plugin:dialog|save", save_dialog},
      {"plugin:dialog|message", message_dialog},
      {"plugin:shell|open", shell_open},
      {"plugin:opener|open_url", open_url},
      {"plugin:notification|is_permission_granted", is_permission_granted},
      {"plugin:notification|request_permission", request_permission},
      {"plugin:notification|notify", notify},
      {"plugin:window|start_dragging", start_dragging},
      {"plugin:window|internal_toggle_maximize", toggle_maximize},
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
  if (call.command.starts_with("plugin:")) return run_host_command(std::move(call), std::move(reply));

  CommandRequest request{call.command, std::move(call.payload), call.caller.window_label};
  auto answer = own_commands_(request);
  std::move(reply).answer(answer ? std::move(*answer)
                                 : rejected_with(fmt::format("Command {} not found", request.name)));
}

void PageCallRouter::run_host_command(PageCall call, Reply reply) {
  if (!std::holds_alternative<JsonValue>(call.payload)) {
    return std::move(reply).answer(
        rejected_with(fmt::format("invalid args for command `{}`: expected a JSON object", call.command)));
  }
  const auto& commands = host_commands();
  auto found = commands.find(call.command);
  if (found == commands.end()) {
    return std::move(reply).answer(rejected_with(fmt::format("Host command {} is not supported", call.command)));
  }
  const CommandRequest request{call.command, std::move(call.payload), call.caller.window_label};
  HostCall host_call{request, services_, access_, std::move(reply)};
  found->second(host_call);
}

std::vector<std::pair<std::string_view, CommandShape>> PageCallRouter::host_command_shapes() {
  std::vector<std::pair<std::string_view, CommandShape>> shapes;
  for (const auto& [name, command] : host_commands()) {
    CommandShape shape;
    CommandRequest request{name, JsonValue::object(), ""};
    request.shape = &shape;
    HostCall host_call{request, services_, access_, Reply([](const CommandAnswer&) {})};
    command(host_call);
    shapes.emplace_back(name, std::move(shape));
  }
  return shapes;
}

}  // namespace pindle
