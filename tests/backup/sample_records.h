#pragma once
// Fixed clocks and small records to fill a scratch data folder with.
#include <string>
#include <string_view>
#include <vector>

#include "backup/clock.h"
#include "records/idea.h"
#include "records/task.h"
#include "support/data_folder.h"

namespace pindle::testing {

Clock clock_at(std::string_view rfc3339);

Task task_with(const std::string& id, const std::string& title, std::vector<Step> steps = {});
Step step_with(const std::string& id, const std::string& content, StepStatus status);
Idea idea_with(const std::string& id, std::string title);

}  // namespace pindle::testing
