/*
 * Keeps a small JSON record of the day each data type was last backed up and answers whether that
 * day is today. Nothing is cached: each query reads the file again, and an update reads it,
 * changes one date and writes both back, so the other type's date survives. Because a faulty file
 * loads as an empty tracker, it reads as "not backed up today", and the next update replaces it.
 */
#include "backup/backup_tracker.h"

#include <fmt/format.h>

#include "backup/backup_paths.h"
#include "records/data_files.h"
#include "records/json_writer.h"
#include "records/record_reader.h"

namespace pindle {
namespace {

constexpr std::string_view kTasksKey = "tasks_last_backup";
constexpr std::string_view kIdeasKey = "ideas_last_backup";

std::optional<std::string> read_date(JsonReader& reader) {
  // peek only looks at the next value, so a null still has to be consumed before the reader can go
  // on to the next member.
  if (reader.peek() == JsonReader::Kind::Null) {
    reader.read_null();
    return std::nullopt;
  }
  return reader.read_string();
}

void read_tasks_date(JsonReader& reader, BackupTracker& tracker) { tracker.tasks_last_backup = read_date(reader); }
void read_ideas_date(JsonReader& reader, BackupTracker& tracker) { tracker.ideas_last_backup = read_date(reader); }

// A missing key is an unset date, but the array form must hold both.
const RecordSpec<BackupTracker, 2> by_key{
    "BackupTracker",
    {{{kTasksKey, false, read_tasks_date}, {kIdeasKey, false, read_ideas_date}}},
};
// Here the order of the fields is the format: the first element is the tasks date, the second the
// ideas date.
const RecordSpec<BackupTracker, 2> by_position{
    "BackupTracker",
    {{{kTasksKey, true, read_tasks_date}, {kIdeasKey, true, read_ideas_date}}},
    ExtraElements::FewerElementsExpected,
};

}  // namespace

Result<BackupTracker> read_backup_tracker(std::string_view json_text) {
  return read_json_text<BackupTracker>(json_text, [](JsonReader& reader) {
    BackupTracker tracker;
    // The array ["2025-06-30",null] is read by position and sets only the tasks date; text that
    // does not start an array goes by its keys.
    read_record(reader, tracker, reader.peek() == JsonReader::Kind::Array ? by_position : by_key);
    return tracker;
  });
}

std::string write_backup_tracker_pretty(const BackupTracker& tracker) {
  std::string out;
  JsonWriter writer(out, JsonWriter::Layout::Pretty);
  const auto date_member = [&](std::string_view key, const std::optional<std::string>& date) {
    writer.key(key);
    if (date) {
      writer.string(*date);
    } else {
      writer.null();
    }
  };
  writer.begin_object();
  date_member(kTasksKey, tracker.tasks_last_backup);
  date_member(kIdeasKey, tracker.ideas_last_backup);
  writer.end_object();
  return out;
}

std::string today_string(const Clock& clock) { return format_utc_time(clock(), "%Y-%m-%d"); }

BackupTracker load_backup_tracker(const std::filesystem::path& data_dir) {
  const auto path = backup_tracker_path(data_dir);
  if (!path_exists(path)) return {};
  auto text = read_text_file(path);
  if (!text) return {};
  auto tracker = read_backup_tracker(*text);
  if (!tracker) return {};
  return std::move(tracker).value();
}

bool is_backed_up_today(const std::filesystem::path& data_dir, std::string_view data_type, const Clock& clock) {
  const BackupTracker tracker = load_backup_tracker(data_dir);
  const std::string today = today_string(clock);
  // An unset date is unequal to every string, so a type never recorded counts as not backed up.
  // The texts must match exactly; a recorded day later than today does not count either.
  if (data_type == "tasks") return tracker.tasks_last_backup == today;
  if (data_type == "ideas") return tracker.ideas_last_backup == today;
  return false;
}

Status update_backup_tracker(const std::filesystem::path& data_dir, std::string_view data_type, const Clock& clock) {
  BackupTracker tracker = load_backup_tracker(data_dir);
  std::string today = today_string(clock);
  if (data_type == "tasks") {
    tracker.tasks_last_backup = std::move(today);
  } else if (data_type == "ideas") {
    tracker.ideas_last_backup = std::move(today);
  } else {
    // Leaving here, before the write, keeps the tracker file untouched for an unknown type.
    return Error{fmt::format("未知的数据类型: {}", data_type)};
  }
  return write_file_atomically(backup_tracker_path(data_dir), write_backup_tracker_pretty(tracker));
}

}  // namespace pindle
