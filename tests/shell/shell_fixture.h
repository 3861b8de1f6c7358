#pragma once
// A desktop shell over the fake toolkit, with a fresh data folder and the console recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/desktop_shell.h"
#include "shell/fake_shell_services.h"
#include "shell/fake_toolkit.h"
#include "support/console_recorder.h"
#include "support/data_folder.h"

namespace pindle::testing {

class ShellTest : public DataFolderTest {
 protected:
  // Everything printed on standard output since the last call, one entry per line as a reader of the
  // output sees them (a text with a line break in it spans two).
  std::vector<std::string> printed() {
    std::vector<std::string> lines;
    for (const std::string& written : console.take_out()) {
      for (std::size_t start = 0;;) {
        const auto end = written.find('\n', start);
        lines.push_back(written.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    return lines;
  }
  // Only the lines that start with `prefix`.
  std::vector<std::string> printed(const std::string& prefix) {
    std::vector<std::string> kept;
    for (auto& line : printed()) {
      if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    }
    return kept;
  }

  std::shared_ptr<FakeWindow> add(const char* label) {
    WindowSpec spec;
    spec.label = label;
    spec.visible = false;
    auto window = toolkit.add_window(spec);
    window->calls.clear();
    return window;
  }
  // The floating ball at a physical position on a monitor (scale applies to both).
  std::shared_ptr<FakeWindow> add_ball(PhysicalPosition at, MonitorInfo monitor = {1920, 1080, 1.0}) {
    auto ball = add(kFloatballLabel);
    ball->physical_position = at;
    ball->scale = monitor.scale_factor;
    ball->monitor = monitor;
    return ball;
  }
  // The panel at a physical position, with the data folder in place for the position file.
  std::shared_ptr<FakeWindow> make_panel_at(PhysicalPosition at, double scale) {
    std::filesystem::create_directories(data_dir());
    auto panel = add(kPanelLabel);
    panel->physical_position = at;
    panel->scale = scale;
    return panel;
  }
  void save_settings_tab(const std::string& tab) { write("settings.json", R"({"active_tab": ")" + tab + R"("})"); }

  ConsoleRecorder console;
  FakeToolkit toolkit;
  AppState state{data_dir()};
  StepTasks tasks;
  DesktopShell shell{toolkit, state, tasks};
};

}  // namespace pindle::testing
