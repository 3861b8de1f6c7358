/*
 * Builds the clocks and records that the backup tests work with. The dates are constants, so
 * expected documents can be written out in full and two calls with the same arguments give the
 * same field values. Fields not set here keep the defaults of their types; a test that needs more,
 * such as a description, sets it on the returned record.
 */
#include "sample_records.h"

#include "records/utc_time.h"

namespace pindle::testing {

// The text is parsed once, when the clock is made, and the returned function repeats that instant
// on each call.
Clock clock_at(std::string_view rfc3339) {
  const UtcTime time = parse_rfc3339(rfc3339).value();
  return [time] { return time; };
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a record's id, then its text, as in its JSON
Task task_with(const std::string& id, const std::string& title, std::vector<Step> steps) {
  Task task;
  task.id = id;
  task.title = title;
  task.steps = std::move(steps);
  task.created_at = parse_rfc3339("2025-06-01T08:00:00Z").value();
  task.updated_at = task.created_at;
  task.start_time = "2025-06-30T09:00";
  task.end_time = "2025-06-30T18:00";
  return task;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as task_with
Step step_with(const std::string& id, const std::string& content, StepStatus status) {
  Step step;
  step.id = id;
  step.content = content;
  step.status = status;
  step.created_at = parse_rfc3339("2025-06-01T08:00:00Z").value();
  step.start_time = "2025-06-30T09:00";
  step.end_time = "2025-06-30T10:00";
  return step;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as task_with
Idea idea_with(const std::string& id, std::string title) {
  Idea idea;
  idea.id = id;
  idea.title = std::move(title);
  idea.content = "# 内容";
  idea.created_at = parse_rfc3339("2025-06-01T08:00:00Z").value();
  idea.updated_at = idea.created_at;
  return idea;
}

}  // namespace pindle::testing
