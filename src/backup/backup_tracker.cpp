#include "backup/backup_tracker.h"

#include <fmt/format.h>

#include <set>

#include "backup/backup_paths.h"
#include "records/data_files.h"
#include "records/json.h"

namespace pindle {
namespace {

constexpr std::string_view kTasksKey = "tasks_last_backup";
constexpr std::string_view kIdeasKey = "ideas_last_backup";

Error invalid_type(const JsonValue& value, std::string_view expected) {
  return Error{fmt::format("invalid type: {}, expected {}", describe_json_value(value), expected)};
}

Result<std::optional<std::string>> read_date(const JsonValue& value) {
  if (value.is_null()) return std::optional<std::string>{};
  if (value.is_string()) return std::optional<std::string>{value.get<std::string>()};
  return invalid_type(value, "a string");
}

// The parser keeps only the last of repeated keys, so repeats of the two fields are caught while
// parsing; repeats of other keys are skipped like their values.
Result<JsonValue> parse_tracker_text(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return Error{"expected value at line 1 column 1"};
  std::set<std::string> seen;
  std::string duplicate;
  bool top_is_object = false;
  auto watch_keys = [&](int depth, JsonValue::parse_event_t event, JsonValue& parsed) {
    if (depth == 0 && event == JsonValue::parse_event_t::object_start) top_is_object = true;
    if (top_is_object && depth == 1 && event == JsonValue::parse_event_t::key && duplicate.empty()) {
      const auto& key = parsed.get_ref<const std::string&>();
      if ((key == kTasksKey || key == kIdeasKey) && !seen.insert(key).second) duplicate = key;
    }
    return true;
  };
  try {
    JsonValue value = JsonValue::parse(text.begin(), text.end(), watch_keys);
    if (!duplicate.empty()) return Error{fmt::format("duplicate field `{}`", duplicate)};
    return value;
  } catch (const JsonValue::exception& error) {
    return Error{error.what()};
  }
}

Status write_tracker(const BackupTracker& tracker) {
  return write_file_atomically(backup_tracker_path(), write_backup_tracker_pretty(tracker));
}

}  // namespace

Result<BackupTracker> read_backup_tracker(std::string_view json_text) {
  auto parsed = parse_tracker_text(json_text);
  if (!parsed) return Error{parsed.error()};
  const JsonValue& value = parsed.value();
  BackupTracker tracker;
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      std::optional<std::string>* field = key == kTasksKey   ? &tracker.tasks_last_backup
                                          : key == kIdeasKey ? &tracker.ideas_last_backup
                                                             : nullptr;
      if (!field) continue;
      auto date = read_date(member);
      if (!date) return Error{date.error()};
      *field = std::move(date.value());
    }
    return tracker;
  }
  if (value.is_array()) {
    if (value.size() != 2) {
      return Error{fmt::format("invalid length {}, expected struct BackupTracker with 2 elements", value.size())};
    }
    auto tasks = read_date(value[0]);
    if (!tasks) return Error{tasks.error()};
    auto ideas = read_date(value[1]);
    if (!ideas) return Error{ideas.error()};
    return BackupTracker{std::move(tasks.value()), std::move(ideas.value())};
  }
  return invalid_type(value, "struct BackupTracker");
}

std::string write_backup_tracker_pretty(const BackupTracker& tracker) {
  auto append_date = [](std::string& out, const std::optional<std::string>& date) {
    if (date) {
      append_json_string(out, *date);
    } else {
      out += "null";
    }
  };
  std::string out = "{\n  ";
  append_json_string(out, kTasksKey);
  out += ": ";
  append_date(out, tracker.tasks_last_backup);
  out += ",\n  ";
  append_json_string(out, kIdeasKey);
  out += ": ";
  append_date(out, tracker.ideas_last_backup);
  out += "\n}";
  return out;
}

std::string today_string(const Clock& clock) { return format_utc_time(clock(), "%Y-%m-%d"); }

BackupTracker load_backup_tracker() {
  const auto path = backup_tracker_path();
  if (!path_exists(path)) return {};
  auto text = read_text_file(path);
  if (!text) return {};
  auto tracker = read_backup_tracker(*text);
  if (!tracker) return {};
  return std::move(tracker).value();
}

bool is_backed_up_today(std::string_view data_type, const Clock& clock) {
  const BackupTracker tracker = load_backup_tracker();
  const std::string today = today_string(clock);
  if (data_type == "tasks") return tracker.tasks_last_backup == today;
  if (data_type == "ideas") return tracker.ideas_last_backup == today;
  return false;
}

Status update_backup_tracker(std::string_view data_type, const Clock& clock) {
  BackupTracker tracker = load_backup_tracker();
  std::string today = today_string(clock);
  if (data_type == "tasks") {
    tracker.tasks_last_backup = std::move(today);
  } else if (data_type == "ideas") {
    tracker.ideas_last_backup = std::move(today);
  } else {
    return Error{fmt::format("未知的数据类型: {}", data_type)};
  }
  return write_tracker(tracker);
}

}  // namespace pindle
