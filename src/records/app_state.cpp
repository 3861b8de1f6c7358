#include "app_state.h"

#include <system_error>

namespace pindle {
namespace {

void load_into(AppState& state) {
  // The small file first: placing the panel needs only that one.
  state.panel_position.fill(load_panel_position());
  state.tasks.fill(load_tasks());
  state.ideas.fill(load_ideas());
}

}  // namespace

void AppState::wait_until_loaded() {
  (void)tasks.lock();
  (void)ideas.lock();
  (void)panel_position.lock();
}

std::unique_ptr<AppState> start_loading_app_state() {
  // Before anything of this process can write there: the removal takes this process's names too.
  remove_leftover_temporary_files(app_data_dir());
  auto state = std::make_unique<AppState>();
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
