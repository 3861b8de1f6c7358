#pragma once
// The setup step: called once on the main thread after the configured windows exist, before the
// event loop runs. An error ends start-up.
#include <memory>

#include "commands/shell.h"
#include "config/app_context.h"
#include "records/app_state.h"
#include "shell/toolkit.h"

namespace pindle {

struct SetupServices {
  Toolkit& toolkit;
  AppState& state;
  const AppContext& context;
  // What page commands reach for windows and the exit; the desktop shell puts itself here.
  std::unique_ptr<Shell>& shell;
};

Status setup_app(SetupServices& services);

}  // namespace pindle
