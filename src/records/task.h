#pragma once
// Task and step records with their JSON forms.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "result.h"
#include "short_text.h"
#include "utc_time.h"

namespace pindle {

class JsonWriter;

enum class TaskStatus { Pending = 0, InProgress = 1, Completed = 2, Skipped = 3 };
enum class StepStatus { Pending = 0, InProgress = 1, Completed = 2, Skipped = 3 };

struct Step {
  RecordId id;
  RecordText content;
  StepStatus status = StepStatus::Pending;
  UtcTime created_at;
  LocalTimeText start_time;
  LocalTimeText end_time;
  RecordText description;
  std::optional<bool> notification_enabled;
};

struct Task {
  RecordId id;
  RecordText title;
  std::vector<Step> steps;
  TaskStatus status = TaskStatus::Pending;
  UtcTime created_at;
  UtcTime updated_at;
  LocalTimeText start_time;
  LocalTimeText end_time;
  RecordText description;
  std::optional<bool> notification_enabled;
};

LocalTimeText default_start_time();  // "2025-01-01T09:00"
LocalTimeText default_end_time();    // "2025-01-01T18:00"

// Readers of whole JSON texts (strict: one value, white space around it only).
Result<std::vector<Task>> read_task_list(std::string_view json_text);
Result<Task> read_task(std::string_view json_text);

// Variant name to its code ("Pending" 0 .. "Skipped" 3), shared by both enumerations.
std::optional<int> match_status_variant(std::string_view name);
// A status command argument: "Completed" or {"Completed": null}; the error is the text the page sees.
Result<StepStatus> read_step_status_variant(const JsonValue& value);
Result<TaskStatus> read_task_status_variant(const JsonValue& value);

// The variant name, for JSON and log lines.
std::string_view format_status(TaskStatus status);
std::string_view format_status(StepStatus status);

// Compact writers (command answers).
void write_task(std::string& out, const Task& task);
void write_step(std::string& out, const Step& step);
void write_status(std::string& out, TaskStatus status);
std::string write_task_list(const std::vector<Task>& tasks);

// The pretty file text of a whole list: "[]" when empty, no final line break.
std::string write_task_list_pretty(const std::vector<Task>& tasks);
// The list into a writer of either layout (saves stream the file through it).
void write_task_list(JsonWriter& writer, const std::vector<Task>& tasks);

}  // namespace pindle
