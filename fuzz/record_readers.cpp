// libFuzzer target: one text through every record reader. Nothing may crash, and whatever a reader
// accepts, its writer writes in a form that reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/backup_tracker.h"
#include "records/idea.h"
#include "records/json.h"
#include "records/settings.h"
#include "records/task.h"
#include "records/utc_time.h"

namespace {

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// Read, write pretty, read again: the same compact text both times.
template <class Read, class WritePretty, class WriteCompact>
void round_trip(std::string_view text, Read read, WritePretty write_pretty, WriteCompact write_compact) {
  const auto first = read(text);
  if (!first) return;
  const auto again = read(write_pretty(first.value()));
  require(again.ok());
  require(write_compact(again.value()) == write_compact(first.value()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pindle;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  round_trip(
      text, read_task_list, [](const auto& tasks) { return write_task_list_pretty(tasks); },
      [](const auto& tasks) { return write_task_list(tasks); });
  round_trip(
      text, read_idea_list, [](const auto& ideas) { return write_idea_list_pretty(ideas); },
      [](const auto& ideas) { return write_idea_list(ideas); });
  round_trip(text, read_app_settings, write_app_settings_pretty, write_app_settings);
  round_trip(text, read_backup_tracker, write_backup_tracker_pretty, write_backup_tracker_pretty);
  if (const auto time = parse_rfc3339(text)) {
    const auto again = parse_rfc3339(format_rfc3339(time.value()));
    require(again.ok() && again.value() == time.value());
  }
  if (const auto value = parse_json_value(text)) {
    // What the strict reader takes, a copy and the compact writer bear, however it nests.
    const JsonValue copy = value.value();
    (void)copy.dump();
  }
  return 0;
}
