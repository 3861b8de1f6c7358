// command_map <output .ts>
// Prints the pages' typed command map from what each handler of the command table and each host command
// states of itself: the command's name, its arguments' keys and types, and the type of its answer. Writes
// the file only when its text changes, so the page build that depends on it runs only then.
#include <fmt/format.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "backup/backup_status.h"
#include "commands/answer.h"
#include "commands/command_shape.h"
#include "commands/command_table.h"
#include "commands/no_windows_shell.h"
#include "host/access_table.h"
#include "host/inert_host_services.h"
#include "host/page_calls.h"

namespace pindle {
namespace {

// How a decoded argument reads on the page: its TypeScript type, what the page tests' stand-in bridge
// checks a value against, and whether the key may be left out or null.
struct ArgumentType {
  const std::type_info* type;
  std::string_view script;
  std::string_view kind;
  bool optional;
  bool record;  // a type of the pages' records module
};

// How an answer's value reads on the page.
struct AnswerType {
  const std::type_info* type;
  std::string_view script;
  bool record;
};

template <class T>
void add_argument(std::vector<ArgumentType>& types, std::string_view script, std::string_view kind,
                  bool record = false) {
  types.push_back({&typeid(T), script, kind, false, record});
  types.push_back({&typeid(std::optional<T>), script, kind, true, record});
}

// Every type an argument decodes to, stated once here.
const std::vector<ArgumentType>& argument_types() {
  static const std::vector<ArgumentType> types = [] {
    std::vector<ArgumentType> all;
    add_argument<std::string>(all, "string", "string");
    add_argument<std::int32_t>(all, "number", "integer");
    add_argument<double>(all, "number", "number");
    add_argument<bool>(all, "boolean", "boolean");
    add_argument<std::vector<std::string>>(all, "string[]", "strings");
    add_argument<std::vector<std::uint8_t>>(all, "number[]", "bytes");
    add_argument<TaskStatus>(all, "TaskStatus", "string", true);
    add_argument<StepStatus>(all, "StepStatus", "string", true);
    add_argument<IdeaStatus>(all, "IdeaStatus", "string", true);
    add_argument<AppSettings>(all, "AppSettings", "object", true);
    add_argument<NotificationText>(all, "{ title: string; body?: string | null }", "object");
    add_argument<SaveDialogOptions>(all,
                                    "{ title?: string | null; defaultPath?: string | null; "
                                    "filters?: { name?: string | null; extensions?: string[] | null }[] | null }",
                                    "object");
    return all;
  }();
  return types;
}

// Every type a body's value holds, stated once here.
const std::vector<AnswerType>& answer_types() {
  static const std::vector<AnswerType> types = {
      {&typeid(Status), "null", false},
      {&typeid(Task), "Task", true},
      {&typeid(Step), "Step", true},
      {&typeid(TaskStatus), "TaskStatus", true},
      {&typeid(Idea), "Idea", true},
      {&typeid(AppSettings), "AppSettings", true},
      {&typeid(BackupStatus), "BackupStatus", true},
      {&typeid(RecoveryStatus), "RecoveryStatus", true},
      {&typeid(std::string), "string", false},
      {&typeid(bool), "boolean", false},
      {&typeid(LogicalSize), "[number, number]", false},
      {&typeid(LogicalPoint), "[number, number]", false},
  };
  return types;
}

// The answers no type states: the lists, which their handlers write straight from the locked list, and
// the save dialog, which answers once the user has chosen.
struct StatedAnswer {
  std::string_view command;
  std::string_view script;
  std::string_view record;
};
constexpr StatedAnswer stated_answers[] = {
    {"get_tasks", "Task[]", "Task"},
    {"get_ideas", "Idea[]", "Idea"},
    {"plugin:dialog|save", "string | null", ""},
};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct NamedShape {
  std::string name;
  CommandShape shape;
};

std::vector<NamedShape> every_shape() {
  std::vector<NamedShape> shapes;
  AppState state{std::filesystem::path()};  // asked for its shape, no handler reaches the data folder
  NoWindowsShell shell;
  CommandContext context{state, shell};
  for (const CommandEntry& entry : all_command_entries()) {
    NamedShape named{std::string(entry.name), {}};
    CommandRequest request{named.name, JsonValue::object(), ""};
    request.shape = &named.shape;
    (void)entry.handler(context, request);
    if (!named.shape.stated)
      throw Failure(fmt::format("`{}` states no shape: its handler must use run_command", entry.name));
    shapes.push_back(std::move(named));
  }
  const HostAccessTable access{app_capability()};
  InertHostServices services;  // asked for its shape, a host command reaches no service
  PageCallRouter router(access, services, [](const CommandRequest&) { return std::optional<CommandAnswer>(); });
  for (auto& [name, shape] : router.host_command_shapes()) {
    if (!shape.stated) throw Failure(fmt::format("`{}` states no shape: it must use run_host_call", name));
    shapes.push_back({std::string(name), std::move(shape)});
  }
  return shapes;
}

const ArgumentType& argument_type(const NamedShape& command, const CommandShape::Argument& argument) {
  for (const ArgumentType& known : argument_types()) {
    if (*known.type == *argument.type) return known;
  }
  throw Failure(fmt::format("argument `{}` of `{}` decodes to a type with no TypeScript in argument_types ({})",
                            argument.key, command.name, argument.type->name()));
}

const StatedAnswer* stated_answer(std::string_view command) {
  for (const StatedAnswer& stated : stated_answers) {
    if (stated.command == command) return &stated;
  }
  return nullptr;
}

// The answer's TypeScript, and the records type it names, if any.
std::pair<std::string_view, std::string_view> answer_script(const NamedShape& command) {
  const StatedAnswer* stated = stated_answer(command.name);
  const std::type_info& type = *command.shape.answer;
  if (type == typeid(CommandAnswer) || type == typeid(void)) {
    if (!stated) throw Failure(fmt::format("the answer of `{}` has no type: state it in stated_answers", command.name));
    return {stated->script, stated->record};
  }
  if (stated) throw Failure(fmt::format("`{}` states its answer's type: take it out of stated_answers", command.name));
  for (const AnswerType& known : answer_types()) {
    if (*known.type == type) return {known.script, known.record ? known.script : std::string_view()};
  }
  throw Failure(
      fmt::format("the answer of `{}` has a type with no TypeScript in answer_types ({})", command.name, type.name()));
}

bool is_identifier(std::string_view name) {
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  }
  return !name.empty() && !std::isdigit(static_cast<unsigned char>(name.front()));
}

std::string property(std::string_view name) {
  return is_identifier(name) ? std::string(name) : fmt::format("'{}'", name);
}

void check_stated_answers(const std::vector<NamedShape>& shapes) {
  for (const StatedAnswer& stated : stated_answers) {
    bool found = false;
    for (const NamedShape& command : shapes) found = found || command.name == stated.command;
    if (!found) throw Failure(fmt::format("stated_answers names `{}`, which is no command", stated.command));
  }
}

// One command's member of CommandMap and of commandArguments; the record types it names go to `records`.
struct CommandLines {
  std::string type;
  std::string kinds;
};

CommandLines command_lines(const NamedShape& command, std::set<std::string_view>& records) {
  std::string args;
  std::string checks;
  for (const CommandShape::Argument& argument : command.shape.arguments) {
    const ArgumentType& type = argument_type(command, argument);
    if (type.record) records.insert(type.script);
    const std::string_view mark = type.optional ? "?" : "";
    args += fmt::format("{}{}{}: {}{}", args.empty() ? "" : "; ", argument.key, mark, type.script,
                        type.optional ? " | null" : "");
    checks += fmt::format("{}{}: '{}{}'", checks.empty() ? "" : ", ", argument.key, type.kind, mark);
  }
  const auto [answer, record] = answer_script(command);
  if (!record.empty()) records.insert(record);
  const std::string name = property(command.name);
  return {fmt::format("  {}: {{\n    args: {};\n    answer: {};\n  }};\n", name,
                      args.empty() ? "NoArguments" : fmt::format("{{ {} }}", args), answer),
          fmt::format("  {}: {{{}}},\n", name, checks.empty() ? "" : fmt::format(" {} ", checks))};
}

std::string map_source(const std::vector<NamedShape>& shapes) {
  check_stated_answers(shapes);
  std::set<std::string_view> records;
  std::string types;
  std::string kinds;
  for (const NamedShape& command : shapes) {
    const CommandLines lines = command_lines(command, records);
    types += lines.type;
    kinds += lines.kinds;
  }
  std::string imports;
  for (std::string_view name : records) imports += fmt::format("{}{}", imports.empty() ? "" : ", ", name);
  return fmt::format(
      "// Written by the build from the native command table and the host's commands (tools/command_map):\n"
      "// never edited, never committed.\n"
      "import type {{ {} }} from './types';\n"
      "\n"
      "// A command without arguments takes an empty object, or none.\n"
      "export type NoArguments = Record<string, never>;\n"
      "\n"
      "// Every command a page may call: the object of its arguments and what its answer holds.\n"
      "export interface CommandMap {{\n"
      "{}}}\n"
      "\n"
      "// What the page tests' stand-in bridge checks each argument against; with '?' it may be left out or null.\n"
      "export type ArgumentKind = `${{'string' | 'integer' | 'number' | 'boolean' | 'strings' | 'bytes' | "
      "'object'}}${{'' | '?'}}`;\n"
      "\n"
      "export const commandArguments: {{ readonly [C in keyof CommandMap]: Readonly<Record<string, ArgumentKind>> "
      "}} = {{\n"
      "{}}};\n",
      imports, types, kinds);
}

void write_if_changed(const std::filesystem::path& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in && std::string(std::istreambuf_iterator<char>(in), {}) == text) return;
  // Renamed into place: a page build or test reading the file never sees half of it.
  const std::filesystem::path temporary = fmt::format("{}.{}.tmp", path.string(), ::getpid());
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw Failure(fmt::format("cannot write {}", temporary.string()));
  out.close();
  std::filesystem::rename(temporary, path);
}

}  // namespace
}  // namespace pindle

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: command_map <output .ts>\n";
    return 2;
  }
  try {
    pindle::write_if_changed(argv[1], pindle::map_source(pindle::every_shape()));
  } catch (const std::exception& e) {
    std::cerr << "command_map: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
