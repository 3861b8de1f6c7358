// libFuzzer target: one text as a page's bridge message, through the message reader, the access
// table and the command dispatcher with the real commands and no windows. Nothing may crash or hang,
// and every call is answered exactly once with valid JSON (a rejection with a JSON string).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/dispatcher.h"
#include "commands/no_windows_shell.h"
#include "host/access_table.h"
#include "host/bridge_message.h"
#include "host/inert_host_services.h"
#include "host/page_calls.h"
#include "records/app_state.h"

namespace {

namespace fs = std::filesystem;
using namespace pindle;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// The exports write wherever their path points: only names inside the scratch folder are let through.
bool writes_outside(const PageCall& call) {
  if (call.command != "save_tasks_as_markdown" && call.command != "save_task_as_markdown") return false;
  const auto* args = std::get_if<JsonValue>(&call.payload);
  if (args == nullptr || !args->is_object() || !args->contains("path") || !(*args)["path"].is_string()) return false;
  const std::string path = (*args)["path"].get<std::string>();
  return path.empty() || path.find('/') != std::string::npos || path.starts_with('.');
}

fs::path data_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every file the commands write goes to a scratch folder in memory, where syncs cost nothing.
  const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string folder = (base / "pindle-fuzz-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) std::abort();
  fs::create_directories(fs::path(folder) / "data");
  data_dir = fs::path(folder) / "data" / "pindle";
  fs::current_path(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const HostAccessTable access{app_capability()};
  static InertHostServices services;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  AppState state(data_dir);  // fresh lists each time, so no input slows the next
  NoWindowsShell shell;
  CommandContext context{state, shell};
  PageCallRouter router(access, services,
                        [&](const CommandRequest& request) { return dispatch_command(context, request); });

  auto call = read_bridge_message(text);
  if (!call) return 0;
  if (writes_outside(call.value())) return 0;
  call.value().caller = {"panel", true};
  int answers = 0;
  Reply reply([&](CommandAnswer answer) {
    ++answers;
    const auto value = parse_json_value(answer_text(answer));
    require(value.ok());
    require(answer.resolved || value.value().is_string());
  });
  router.route(std::move(call).value(), std::move(reply));
  require(answers == 1);
  return 0;
}
