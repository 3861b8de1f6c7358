/*
 * Renders tasks and their steps as Markdown and saves the text to a given path. Both documents
 * share the front matter and the task block; the Document value picks the heading depth and the
 * step suffixes. The rendering functions take the export time as a parameter and read no clock, so
 * equal input gives equal text. The save functions supply the time and the locked task list.
 */
#include "backup/markdown_export.h"

#include <fmt/format.h>

#include <algorithm>

#include "records/data_files.h"

namespace pindle {
namespace {

// The list document and the single-task document mark step statuses alike but differ in suffixes.
enum class Document { TaskList, SingleTask };

std::string_view step_mark(StepStatus status) {
  switch (status) {
    case StepStatus::Pending: return "[ ]";
    case StepStatus::InProgress: return "[>]";
    case StepStatus::Completed: return "[x]";
    case StepStatus::Skipped: return "[~]";
  }
  // Reached only by a value outside the enumerators, which is then shown like a pending step.
  return "[ ]";
}

std::string_view step_suffix(StepStatus status, Document document) {
  const bool list = document == Document::TaskList;
  switch (status) {
    case StepStatus::Pending: return "";
    case StepStatus::InProgress: return list ? " \u25B8" : " \U0001F504";
    case StepStatus::Completed: return list ? " \u2713" : " \u2705";
    case StepStatus::Skipped: return list ? " \u27F3" : " \u23ED\uFE0F";
  }
  return "";
}

// Front matter is recognised only at the very start of a document, so this must be appended before
// anything else.
void append_front_matter(std::string& out, const UtcTime& export_time) {
  out += fmt::format("---\n导出时间: {}\n---\n\n", format_utc_time(export_time, "%Y-%m-%d %H:%M"));
}

void append_task_block(std::string& out, const Task& task, Document document) {
  const std::string_view heading = document == Document::TaskList ? "##" : "#";
  out += fmt::format("{} {} \u23F0 {} ~ {}\n\n", heading, task.title, task.start_time, task.end_time);
  if (!task.description.empty()) out += fmt::format("> {}\n\n", task.description);
  // A task without steps ends here, so it never gets a 0/0 progress line.
  if (task.steps.empty()) {
    out += "（该任务暂无步骤）\n\n*暂无步骤*\n\n";
    return;
  }
  for (const Step& step : task.steps) {
    // The suffix brings its own leading space and stands inside the parentheses: a completed
    // "Draft" with times 09:00 and 10:00 gives "- [x] Draft (09:00~10:00 ✓)" in the list document.
    out += fmt::format("- {} {} ({}~{}{})\n", step_mark(step.status), step.content, step.start_time, step.end_time,
                       step_suffix(step.status, document));
    // The two-space indent keeps the quote inside the step's list item.
    if (!step.description.empty()) out += fmt::format("  > {}\n", step.description);
  }
  // Skipped steps are not counted as completed but stay in the total: four steps with two
  // completed and one skipped give 2/4.
  const auto completed = std::count_if(task.steps.begin(), task.steps.end(),
                                       [](const Step& step) { return step.status == StepStatus::Completed; });
  out += fmt::format("\n*进度: {}/{}*\n\n", completed, task.steps.size());
}

}  // namespace

std::string tasks_markdown(const std::vector<Task>& tasks, const UtcTime& export_time) {
  std::string out;
  append_front_matter(out, export_time);
  out += "# \U0001F4CB 任务列表\n\n";
  if (tasks.empty()) {
    out += "*暂无任务*\n\n";
    return out;
  }
  for (const Task& task : tasks) {
    append_task_block(out, task, Document::TaskList);
    // The block before this ends in a blank line, which the rule needs: directly under a line of
    // text, "---" would turn that text into a heading.
    out += "---\n\n";
  }
  return out;
}

std::string task_markdown(const Task& task, const UtcTime& export_time) {
  std::string out;
  append_front_matter(out, export_time);
  append_task_block(out, task, Document::SingleTask);
  return out;
}

Status save_tasks_as_markdown(AppState& state, const std::filesystem::path& path, const Clock& clock) {
  auto tasks = state.tasks.read_lock();
  return write_named_file(path, tasks_markdown(*tasks, clock()));
}

Status save_task_as_markdown(AppState& state, const std::filesystem::path& path, std::string_view task_id,
                             const Clock& clock) {
  auto tasks = state.tasks.read_lock();
  const UtcTime export_time = clock();
  // The iterator points into the locked list, so the lock has to be held until the text is built.
  auto task = std::find_if(tasks->begin(), tasks->end(), [&](const Task& t) { return t.id == task_id; });
  if (task == tasks->end()) return Error{"Task not found"};
  return write_named_file(path, task_markdown(*task, export_time));
}

}  // namespace pindle
