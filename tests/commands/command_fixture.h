#pragma once
// The scratch data folder, made, and one call helper whose result reads like the test driver's lines:
// "ok <json>", "err <json string>" or "unhandled".
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/no_windows_shell.h"
#include "records/app_state.h"
#include "support/data_folder.h"

namespace pindle::testing {

class CommandTest : public DataFolderTest {
 protected:
  void SetUp() override;

  std::string call(std::string_view name, std::string_view args_json = "{}");
  std::string call_with_bytes_payload(std::string_view name);

  std::string tasks_file() const { return read_file(data_dir() / "tasks.json"); }
  std::string ideas_file() const { return read_file(data_dir() / "ideas.json"); }

  // Records with fixed time stamps, so answers and files can be compared whole.
  static Task fixed_task(const std::string& id, const std::string& title,
                         const std::vector<StepStatus>& step_statuses = {});
  static Idea fixed_idea(const std::string& id, std::vector<std::string> attachments = {});

  AppState state{data_dir()};
  NoWindowsShell no_windows;
  Shell* shell = &no_windows;  // a test may put a recording shell here

 private:
  std::string run(const CommandRequest& request);
};

}  // namespace pindle::testing
