/*
 * Gathers the fixed configuration and moves the caller's assets into one AppContext.
 */
#include "config/app_context.h"

#include <utility>

namespace pindle {

AppContext build_app_context(EmbeddedAssets assets) {
  return {app_config(), package_info(), default_window_icon(), std::move(assets), HostAccessTable(app_capability())};
}

}  // namespace pindle
