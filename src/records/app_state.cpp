#include "app_state.h"

#include <system_error>

namespace pindle {
namespace {

void load_into(AppState& state) {
  // The small file first: placing the panel needs only that one.
  state.panel_position.fill(load_panel_position(state.data_dir));
  // The form is checked here, once, so that the first backup of the day may copy the files as they are.
  state.tasks.fill(load_tasks_checking_form(state.data_dir));
  state.ideas.fill(load_ideas_checking_form(state.data_dir));
}

}  // namespace

void AppState::wait_until_loaded() {
  (void)tasks.read_lock();
  (void)ideas.read_lock();
  (void)panel_position.read_lock();
}

std::unique_ptr<AppState> start_loading_app_state(std::filesystem::path data_dir) {
  // Before anything of this process can write there: the removal takes this process's names too.
  remove_leftover_temporary_files(data_dir);
  auto state = std::make_unique<AppState>(std::move(data_dir));
  state->tasks.mark_pending();
  state->ideas.mark_pending();
  state->panel_position.mark_pending();
  try {
    state->loader_ = std::jthread([&loaded = *state] { load_into(loaded); });
  } catch (const std::system_error&) {
    load_into(*state);  // no thread to be had: loaded here, before the windows
  }
  return state;
}

}  // namespace pindle
