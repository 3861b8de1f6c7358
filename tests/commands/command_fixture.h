#pragma once
// A fresh data folder (XDG_DATA_HOME) and working directory per test, and one call helper whose
// result reads like the test driver's lines: "ok <json>", "err <json string>" or "unhandled".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/no_windows_shell.h"
#include "records/app_state.h"

namespace pindle::testing {

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string call(std::string_view name, std::string_view args_json = "{}");
  std::string call_with_bytes_payload(std::string_view name);

  std::filesystem::path data_dir() const { return root_ / "data" / "pindle"; }
  std::filesystem::path work_dir() const { return root_ / "work"; }
  static std::string read_file(const std::filesystem::path& path);
  std::string tasks_file() const { return read_file(data_dir() / "tasks.json"); }
  std::string ideas_file() const { return read_file(data_dir() / "ideas.json"); }

  // Records with fixed time stamps, so answers and files can be compared whole.
  static Task fixed_task(std::string id, std::string title, std::vector<StepStatus> step_statuses = {});
  static Idea fixed_idea(std::string id, std::vector<std::string> attachments = {});

  AppState state;
  NoWindowsShell no_windows;
  Shell* shell = &no_windows;  // a test may put a recording shell here

 private:
  std::string run(const CommandRequest& request);
  std::filesystem::path root_;
  std::filesystem::path previous_dir_;
};

}  // namespace pindle::testing
