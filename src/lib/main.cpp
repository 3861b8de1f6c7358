#include "records/app_state.h"

int main() {
  // The desktop shell is not wired yet: load the state so start-up reads the data files.
  auto state = pindle::load_app_state();
  return state ? 0 : 1;
}
