#pragma once
// Everything the webview host needs to start the application, built once before any window exists.
#include "config/app_config.h"
#include "config/window_icon.h"
#include "host/access_table.h"
#include "host/embedded_assets.h"

namespace pindle {

struct AppContext {
  AppConfig config;
  PackageInfo package_info;
  WindowIcon default_window_icon;
  EmbeddedAssets assets;
  HostAccessTable access_table;  // the page permissions
};

// Takes over the page table; fixed data only, so it cannot fail short of running out of memory.
AppContext build_app_context(EmbeddedAssets assets);

}  // namespace pindle
