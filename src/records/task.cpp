/*
 * Reads and writes task and step records as JSON. Two spec tables name the keys and store each
 * value through a lambda, while emit_step and emit_task write the same keys in the same order by
 * hand, so a changed field has to be changed in both places. Steps are nested: the task table
 * reads them with the step reader, and the task emitter calls the step emitter. The public
 * functions wrap these with a whole-text reader or with a writer of the wanted layout.
 */
#include "task.h"

#include <array>

#include "json_writer.h"
#include "record_reader.h"

namespace pindle {

namespace {

// The position is the numeric value of both TaskStatus and StepStatus, and casts go both ways
// without a lookup. "Completed" is found at 2, becomes the enumerator with value 2 and is written
// back from index 2, so order and length must follow both enumerations.
constexpr std::array<std::string_view, 4> status_names{"Pending", "InProgress", "Completed", "Skipped"};

// Assigning to a ShortText field copies the characters, so a finished record holds no view into
// the reader's text. The flag marks the keys that must be present.
const RecordSpec<Step, 8> step_spec{
    "Step",
    {{
        {"id", true, [](JsonReader& r, Step& s) { s.id = read_transient_string(r); }},
        {"content", true, [](JsonReader& r, Step& s) { s.content = read_transient_string(r); }},
        {"status", true,
         [](JsonReader& r, Step& s) { s.status = static_cast<StepStatus>(read_variant(r, status_names)); }},
        {"created_at", true, [](JsonReader& r, Step& s) { s.created_at = read_utc_time(r); }},
        {"start_time", false, [](JsonReader& r, Step& s) { s.start_time = read_transient_string(r); }},
        {"end_time", false, [](JsonReader& r, Step& s) { s.end_time = read_transient_string(r); }},
        {"description", false, [](JsonReader& r, Step& s) { s.description = read_transient_string(r); }},
        {"notification_enabled", false, [](JsonReader& r, Step& s) { s.notification_enabled = read_optional_bool(r); }},
    }},
};

Step read_step_record(JsonReader& reader) {
  Step step;
  // Set before read_record so that a time in the text overwrites it. A Step starts with empty
  // times, and without these lines a missing key would leave them empty.
  step.start_time = default_start_time();
  step.end_time = default_end_time();
  read_record(reader, step, step_spec);
  return step;
}

// Unlike in a step, "status" may be missing here, and the task then stays Pending from its member
// initialiser.
const RecordSpec<Task, 10> task_spec{
    "Task",
    {{
        {"id", true, [](JsonReader& r, Task& t) { t.id = read_transient_string(r); }},
        {"title", true, [](JsonReader& r, Task& t) { t.title = read_transient_string(r); }},
        {"steps", true, [](JsonReader& r, Task& t) { t.steps = read_list<Step>(r, read_step_record); }},
        {"status", false,
         [](JsonReader& r, Task& t) { t.status = static_cast<TaskStatus>(read_variant(r, status_names)); }},
        {"created_at", true, [](JsonReader& r, Task& t) { t.created_at = read_utc_time(r); }},
        {"updated_at", true, [](JsonReader& r, Task& t) { t.updated_at = read_utc_time(r); }},
        {"start_time", false, [](JsonReader& r, Task& t) { t.start_time = read_transient_string(r); }},
        {"end_time", false, [](JsonReader& r, Task& t) { t.end_time = read_transient_string(r); }},
        {"description", false, [](JsonReader& r, Task& t) { t.description = read_transient_string(r); }},
        {"notification_enabled", false, [](JsonReader& r, Task& t) { t.notification_enabled = read_optional_bool(r); }},
    }},
};

Task read_task_record(JsonReader& reader) {
  Task task;
  // As for a step, the fallback times must be in place before the keys are read.
  task.start_time = default_start_time();
  task.end_time = default_end_time();
  read_record(reader, task, task_spec);
  return task;
}

// The key is written even when nothing is set: null keeps "not set" distinct from an explicit
// false.
void write_notification_enabled(JsonWriter& w, const std::optional<bool>& enabled) {
  w.key("notification_enabled");
  if (enabled) {
    w.boolean(*enabled);
  } else {
    w.null();
  }
}

void emit_step(JsonWriter& w, const Step& step) {
  w.begin_object();
  w.string_member("id", step.id);
  w.string_member("content", step.content);
  w.string_member("status", format_status(step.status));
  w.time_member("created_at", step.created_at);
  w.string_member("start_time", step.start_time);
  w.string_member("end_time", step.end_time);
  w.string_member("description", step.description);
  write_notification_enabled(w, step.notification_enabled);
  w.end_object();
}

void emit_task(JsonWriter& w, const Task& task) {
  // Runs once for each task emitted; steps written on their own or inside a task don't count.
  count_record_written();
  w.begin_object();
  w.string_member("id", task.id);
  w.string_member("title", task.title);
  w.key("steps");
  w.begin_array();
  for (const auto& step : task.steps) {
    // Each array entry is announced to the writer here, because emit_step starts directly with its
    // object.
    w.element();
    emit_step(w, step);
  }
  w.end_array();
  w.string_member("status", format_status(task.status));
  w.time_member("created_at", task.created_at);
  w.time_member("updated_at", task.updated_at);
  w.string_member("start_time", task.start_time);
  w.string_member("end_time", task.end_time);
  w.string_member("description", task.description);
  write_notification_enabled(w, task.notification_enabled);
  w.end_object();
}

}  // namespace

// Fixed texts, not taken from the clock. Their 16 characters fit the 23 inline bytes of
// LocalTimeText, so filling in defaults needs no heap block.
LocalTimeText default_start_time() { return "2025-01-01T09:00"; }
LocalTimeText default_end_time() { return "2025-01-01T18:00"; }

// The caller gets either the complete list or an error, never the tasks read so far.
Result<std::vector<Task>> read_task_list(std::string_view json_text) {
  return read_json_text<std::vector<Task>>(json_text,
                                           [](JsonReader& r) { return read_list<Task>(r, read_task_record); });
}

Result<Task> read_task(std::string_view json_text) { return read_json_text<Task>(json_text, read_task_record); }

std::optional<int> match_status_variant(std::string_view name) { return find_variant(name, status_names); }

Result<StepStatus> read_step_status_variant(const JsonValue& value) {
  return read_enum_value<StepStatus>(value, status_names);
}
Result<TaskStatus> read_task_status_variant(const JsonValue& value) {
  return read_enum_value<TaskStatus>(value, status_names);
}

// The status indexes the table directly, so it must be one of the four enumerators. The returned
// view points at a string literal and stays valid for the whole run.
std::string_view format_status(TaskStatus status) { return status_names[static_cast<std::size_t>(status)]; }
std::string_view format_status(StepStatus status) { return status_names[static_cast<std::size_t>(status)]; }

void write_task(std::string& out, const Task& task) {
  JsonWriter w(out, JsonWriter::Layout::Compact);
  emit_task(w, task);
}

void write_step(std::string& out, const Step& step) {
  JsonWriter w(out, JsonWriter::Layout::Compact);
  emit_step(w, step);
}

void write_status(std::string& out, TaskStatus status) { append_json_string(out, format_status(status)); }

// Both list texts use the same emitter as write_task, so they differ from each other in layout
// alone.
std::string write_task_list(const std::vector<Task>& tasks) {
  return json_array_text(tasks, JsonWriter::Layout::Compact, emit_task);
}
std::string write_task_list_pretty(const std::vector<Task>& tasks) {
  return json_array_text(tasks, JsonWriter::Layout::Pretty, emit_task);
}

void write_task_list(JsonWriter& writer, const std::vector<Task>& tasks) { write_json_array(writer, tasks, emit_task); }

}  // namespace pindle
