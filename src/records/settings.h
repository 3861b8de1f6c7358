#pragma once
// The settings record, its file and its two commands' operations.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "result.h"

namespace pindle {

// Field order is the key order of every text written and the element order of the positional form.
// Member initialisers are the missing-key values; default_app_settings() differs in five flags.
struct AppSettings {
  std::string active_tab = "tasks";
  bool show_completed = false;
  std::int32_t calendar_weeks = 3;
  std::vector<std::string> collapsed_tasks;
  bool expand_all_tasks = false;
  std::string calendar_sort_order = "asc";
  bool calendar_completed_last = false;
  std::string ideas_view_mode = "grid";
  std::string ideas_sort_by = "updated_at";
  std::string ideas_sort_order = "desc";
  std::string theme_mode = "system";
  bool task_title_strikethrough = false;
  bool step_strikethrough = false;
  bool calendar_task_strikethrough = false;
  bool calendar_step_strikethrough = false;
  bool notification_enabled = true;
  std::int32_t notification_duration = 10;
  std::vector<std::int32_t> reminder_before_task{5};
  std::vector<std::int32_t> reminder_before_step{5};

  bool operator==(const AppSettings&) const = default;
};

AppSettings default_app_settings();

// From the text of settings.json (strict) or from a command argument value.
Result<AppSettings> read_app_settings(std::string_view json_text);
Result<AppSettings> read_app_settings_value(const JsonValue& value);

std::string write_app_settings(const AppSettings& settings);         // compact
std::string write_app_settings_pretty(const AppSettings& settings);  // settings.json

// settings.json in `data_dir`, the data folder. The load never fails: defaults when there is no usable file.
AppSettings load_app_settings(const std::filesystem::path& data_dir);
Status save_app_settings(const std::filesystem::path& data_dir, const AppSettings& settings);

}  // namespace pindle
