#pragma once
// A fresh data folder per test (XDG_DATA_HOME points into a temporary folder), fixed clocks and
// small records to fill it with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backup/clock.h"
#include "records/idea.h"
#include "records/task.h"
#include "support/console_recorder.h"

namespace pindle::testing {

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  std::filesystem::path data_dir() const { return root_ / "pindle"; }
  std::filesystem::path backups() const { return data_dir() / "backups"; }

  // Paths are relative to the data folder; missing parent folders are created.
  void write(const std::filesystem::path& relative, std::string_view bytes) const;
  std::string read(const std::filesystem::path& relative) const;
  bool exists(const std::filesystem::path& relative) const;
  // A folder that holds a file, so nothing can be renamed over it.
  void block_with_folder(const std::filesystem::path& relative) const;
  // File names in the backups folder, sorted.
  std::vector<std::string> backup_names() const;

 private:
  std::filesystem::path root_;
};

Clock clock_at(std::string_view rfc3339);

Task task_with(std::string id, std::string title, std::vector<Step> steps = {});
Step step_with(std::string id, std::string content, StepStatus status);
Idea idea_with(std::string id, std::string title);

}  // namespace pindle::testing
