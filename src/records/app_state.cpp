#include "app_state.h"

namespace pindle {

std::unique_ptr<AppState> load_app_state() {
  remove_leftover_temporary_files(app_data_dir());
  auto state = std::make_unique<AppState>();
  *state->tasks.lock() = load_tasks();
  *state->ideas.lock() = load_ideas();
  *state->panel_position.lock() = load_panel_position();
  return state;
}

}  // namespace pindle
