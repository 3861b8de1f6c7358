/*
 * Gives each test a data folder of its own and builds the records the tests store in it. SetUp
 * makes a fresh temporary folder and points XDG_DATA_HOME at it, and TearDown deletes it with all
 * its contents. The file helpers take paths relative to the data folder. The record builders use
 * fixed times, so equal arguments give equal records.
 */
#include "data_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "records/utc_time.h"

namespace pindle::testing {

namespace fs = std::filesystem;

void DataFolderTest::SetUp() {
  // mkdtemp replaces the six X characters in place, so it needs a buffer it may write to.
  std::string pattern = (fs::temp_directory_path() / "pindle-backup-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  ASSERT_EQ(setenv("XDG_DATA_HOME", root_.c_str(), 1), 0);
}

void DataFolderTest::TearDown() { fs::remove_all(root_); }

void DataFolderTest::write(const fs::path& relative, std::string_view bytes) const {
  const fs::path path = data_dir() / relative;
  fs::create_directories(path.parent_path());
  // The stream is a temporary, closed at the end of this statement, so the bytes can be read back
  // once write() returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string DataFolderTest::read(const fs::path& relative) const {
  // A file that cannot be opened reads as empty text, not as a failure.
  std::ifstream in(data_dir() / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool DataFolderTest::exists(const fs::path& relative) const { return fs::exists(data_dir() / relative); }

// The file inside keeps the folder from being empty, so it can be neither removed by a plain
// delete nor replaced by a rename.
void DataFolderTest::block_with_folder(const fs::path& relative) const { write(relative / "keep", "x"); }

std::vector<std::string> DataFolderTest::backup_names() const {
  std::vector<std::string> names;
  if (!fs::exists(backups())) return names;
  for (const auto& entry : fs::directory_iterator(backups())) names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so sorting makes the names comparable.
  std::sort(names.begin(), names.end());
  return names;
}

Clock clock_at(std::string_view rfc3339) {
  const UtcTime time = parse_rfc3339(rfc3339).value();
  // The time is captured by value, so the clock stands still and returns the same moment on every
  // call.
  return [time] { return time; };
}

Task task_with(std::string id, std::string title, std::vector<Step> steps) {
  Task task;
  task.id = std::move(id);
  task.title = std::move(title);
  task.steps = std::move(steps);
  task.created_at = parse_rfc3339("2025-06-01T08:00:00Z").value();
  task.updated_at = task.created_at;
  task.start_time = "2025-06-30T09:00";
  task.end_time = "2025-06-30T18:00";
  return task;
}

Step step_with(std::string id, std::string content, StepStatus status) {
  Step step;
  step.id = std::move(id);
  step.content = std::move(content);
  step.status = status;
  step.created_at = parse_rfc3339("2025-06-01T08:00:00Z").value();
  step.start_time = "2025-06-30T09:00";
  step.end_time = "2025-06-30T10:00";
  return step;
}

Idea idea_with(std::string id, std::string title) {
  Idea idea;
  idea.id = std::move(id);
  idea.title = std::move(title);
  idea.content = "# 内容";
  idea.created_at = parse_rfc3339("2025-06-01T08:00:00Z").value();
  idea.updated_at = idea.created_at;
  return idea;
}

}  // namespace pindle::testing
