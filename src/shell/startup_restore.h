#pragma once
// Brings the data files back from the backups when both are missing at start.
#include "records/app_state.h"

namespace pindle {

// Does nothing while tasks.json or ideas.json exists. Otherwise restores each type from its newest
// backup that is sound, trying older ones after a damaged one, and reloads the restored list into
// `state`. Logs each attempt; never fails.
void restore_missing_data_files(AppState& state);

}  // namespace pindle
