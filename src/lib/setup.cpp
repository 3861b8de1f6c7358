#include "lib/setup.h"

namespace pindle {

// The desktop shell's setup (its windows, tray, shortcut and restore) is wired in here; until then
// the floating ball is the only window and page commands reach the windowless shell.
Status setup_app(SetupServices&) { return Status::success(); }

}  // namespace pindle
