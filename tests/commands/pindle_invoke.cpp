// Test driver: one JSON request per line on standard input, {"cmd": NAME, "args": VALUE} or
// {"cmd": NAME, "bytes": true}; prints "ok <compact JSON>" or "err <compact JSON string>" per request.
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "commands/console.h"
#include "commands/dispatcher.h"
#include "commands/no_windows_shell.h"
#include "records/app_state.h"
#include "records/json.h"

namespace {

std::string json_text(std::string_view text) {
  std::string out;
  pindle::append_json_string(out, text);
  return out;
}

std::optional<pindle::CommandRequest> parse_request(const std::string& line, std::string& problem) {
  // The strict reader, whose nesting cap keeps a hostile line from exhausting the stack.
  auto read = pindle::parse_json_value(line);
  if (!read) {
    problem = fmt::format("pindle-invoke: the request is not JSON that can be read: {}", read.error());
    return std::nullopt;
  }
  const pindle::JsonValue request = std::move(read).value();
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
    problem = "pindle-invoke: a request is a JSON object with a string \"cmd\"";
    return std::nullopt;
  }
  pindle::CommandRequest parsed;
  parsed.name = request["cmd"].get<std::string>();
  parsed.window_label = "panel";
  if (request.contains("bytes") && request["bytes"] == true) {
    parsed.payload = std::vector<std::uint8_t>{};
  } else {
    parsed.payload = request.contains("args") ? request["args"] : pindle::JsonValue::object();
  }
  return parsed;
}

}  // namespace

int main() {  // NOLINT(bugprone-exception-escape): an escaping one aborts the run, which fails its test
  auto state = pindle::start_loading_app_state(pindle::data_dir_from_environment());
  pindle::NoWindowsShell shell;
  pindle::CommandContext context{*state, shell};

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string problem;
    const auto request = parse_request(line, problem);
    if (!request) {
      pindle::print_line(fmt::format("err {}", json_text(problem)));
      continue;
    }
    const auto answer = pindle::dispatch_command(context, *request);
    if (!answer) {
      pindle::print_line(fmt::format("err {}", json_text(fmt::format("Command {} not found", request->name))));
    } else {
      pindle::print_line(fmt::format("{} {}", answer->resolved ? "ok" : "err", pindle::answer_text(*answer)));
    }
    if (const auto code = shell.requested_exit()) return *code;
  }
  return 0;
}
