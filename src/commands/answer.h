#pragma once
// Turning a body's result into the call's answer: compact JSON to resolve, an error text to reject.
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/arguments.h"
#include "commands/command_shape.h"
#include "commands/dispatcher.h"
#include "commands/shell.h"
#include "records/idea.h"
#include "records/json_writer.h"
#include "records/result.h"
#include "records/settings.h"
#include "records/task.h"

namespace pindle {

CommandAnswer reject(std::string_view error_text);

// A finite float as its shortest round-trip text, an integral one with ".0" (1920.0); others as null.
void write_float(std::string& out, double number);

void write_answer(std::string& out, const Task& task);
void write_answer(std::string& out, const Step& step);
void write_answer(std::string& out, TaskStatus status);
void write_answer(std::string& out, const Idea& idea);
void write_answer(std::string& out, const AppSettings& settings);
void write_answer(std::string& out, const std::string& text);
void write_answer(std::string& out, bool flag);
void write_answer(std::string& out, const LogicalSize& size);
void write_answer(std::string& out, const LogicalPoint& point);

CommandAnswer answer(const Status& status);

// A body that built its answer itself (the lists, see list_answer.h).
inline CommandAnswer answer(CommandAnswer given) { return given; }

template <class T>
CommandAnswer answer(const Result<T>& result) {
  if (!result) return reject(result.error());
  CommandAnswer resolved;
  write_answer(resolved.json, result.value());
  return resolved;
}

// A body that cannot fail.
template <class T>
CommandAnswer answer(const T& value) {
  CommandAnswer resolved;
  write_answer(resolved.json, value);
  return resolved;
}

// The whole of a handler: decode the arguments in order, call the body with them, answer.
template <class Body, class... Specs>
CommandAnswer run_command(const CommandRequest& request, Body&& body, const Specs&... specs) {
  if (request.shape) {
    state_shape<Body>(*request.shape, specs...);
    return {};
  }
  auto decoded = decode_arguments(Arguments(request), specs...);
  if (!decoded) return reject(decoded.error());
  return answer(std::apply(std::forward<Body>(body), std::move(decoded).value()));
}

}  // namespace pindle
