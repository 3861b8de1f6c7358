#include "lib/app.h"

#include <gtk/gtk.h>
#include <libnotify/notify.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "commands/dispatcher.h"
#include "host/gtk_host_services.h"
#include "host/webview_host.h"
#include "lib/context_thread.h"
#include "records/app_state.h"
#include "records/data_files.h"
#include "records/log.h"
#include "shell/background_tasks.h"
#include "shell/desktop_shell.h"
#include "shell/gtk/desktop_color_scheme.h"
#include "shell/gtk/gtk_toolkit.h"
#include "shell/native/appindicator_tray.h"
#include "shell/native/dbus_instance_bus.h"
#include "shell/native/x11_global_shortcut.h"
#include "shell/screen_change.h"
#include "shell/setup_app.h"
#include "shell/single_instance.h"

namespace pindle {
namespace {

WindowSpec window_spec(const WindowDefinition& definition) {
  WindowSpec spec;
  spec.label = definition.label;
  spec.page = definition.url;
  spec.title = definition.title;
  spec.size = {definition.width, definition.height};
  if (definition.min_width && definition.min_height)
    spec.min_size = LogicalSize{*definition.min_width, *definition.min_height};
  if (!definition.center) spec.position = LogicalPoint{definition.x, definition.y};
  spec.resizable = definition.resizable;
  spec.visible = definition.visible;
  spec.focused = definition.focus;
  spec.decorations = definition.decorations;
  spec.always_on_top = definition.always_on_top;
  spec.skip_taskbar = definition.skip_taskbar;
  spec.transparent = definition.transparent;
  spec.all_workspaces = definition.visible_on_all_workspaces;
  return spec;
}

WebviewHostOptions host_options(const AppConfig& config, const std::filesystem::path& data_dir) {
  WebviewHostOptions options;
#ifdef PINDLE_DEV_SERVER
  // A development build shows the pages of the development server, which then counts as the app's own.
  options.page_base = config.dev_url;
  while (!options.page_base.empty() && options.page_base.back() == '/') options.page_base.pop_back();
  options.own_origins.push_back(options.page_base);
#else
  (void)config;
#endif
  options.data_dir = data_dir / "webview";
  options.cache_dir = std::filesystem::path(g_get_user_cache_dir()) / "pindle";
  // The remote inspector reads this variable itself; it needs the developer extras.
  options.developer_extras = std::getenv("WEBKIT_INSPECTOR_HTTP_SERVER") != nullptr;
  return options;
}

}  // namespace

int run() {
  // A console line written to a pipe whose reader has gone must not end the program.
  std::signal(SIGPIPE, SIG_IGN);

  // One program per data folder, settled before a window, a data file or the shortcut is opened. The
  // folder is read from the environment here only; everything else is handed it.
  const auto data_dir = data_dir_from_environment();
  const auto lock = open_instance_lock(data_dir);
  auto instance_bus = DbusInstanceBus::connect(instance_bus_name(data_dir));
  if (auto claim = claim_instance(*lock, instance_bus.get(), std::chrono::seconds(10)); claim != InstanceClaim::first) {
    log_info(already_running_line(claim, data_dir));
    return 0;
  }
  if (instance_bus) instance_bus->serve();

  // The host: X11 only, since placement and the window flags rely on it.
  gdk_set_allowed_backends("x11");
  g_set_prgname("pindle");
  if (!gtk_init_check(nullptr, nullptr))
    fatal_startup_error("running the application failed: cannot open the X11 display");
  follow_desktop_color_scheme();

  // Host services: the URL opener, dialogs and shell open need nothing up front; the global
  // shortcut is the setup step's; desktop notifications need their service named.
  bool notifications = notify_init("pindle");

  auto context =
      build_context_or_exit([] { return std::make_unique<AppContext>(build_app_context(embedded_pages())); });

  std::unique_ptr<GtkToolkit> toolkit;
  std::unique_ptr<GtkHostServices> services;
  std::unique_ptr<PageCallRouter> router;
  auto route = [&](PageCall call, Reply reply) { router->route(std::move(call), std::move(reply)); };
  auto open_outside = [&](const std::string& address) {
    if (auto opened = services->open_with_default_app(address); !opened) {
      log_error(fmt::format("opening {} failed: {}", address, opened.error()));
    }
  };
  WebviewHost host(host_options(context->config, data_dir), context->assets, route, open_outside);
  toolkit = std::make_unique<GtkToolkit>(host);
  services = std::make_unique<GtkHostServices>(*toolkit, notifications);
  // No page call comes before the main loop runs, so the commands can be wired after the windows.
  for (const auto& definition : context->config.windows) {
    if (!definition.create) continue;
    WindowSpec spec = window_spec(definition);
    // Mapped where its page puts it at start, the ball never shows in the corner first.
    if (spec.label == kFloatballLabel) spec.position = ball_start_place(toolkit->monitor_areas());
    if (auto created = toolkit->create_window(spec); !created) {
      fatal_startup_error(fmt::format("running the setup failed: window `{}`: {}", definition.label, created.error()));
    }
  }

  // The records load beside the rest of start-up; whatever needs them waits for them. Not before the
  // windows: a large list grows the loader's heap page by page, and the window creation's own mappings
  // then waited behind each growth for the process's address-space lock.
  std::unique_ptr<AppState> state = start_loading_app_state(data_dir);
  ThreadTasks background;
  DesktopShell shell(*toolkit, *state, background);
  router = std::make_unique<PageCallRouter>(context->access_table, *services, [&](const CommandRequest& request) {
    CommandContext command_context{*state, shell};
    return dispatch_command(command_context, request);
  });
  AppIndicatorTray tray;
  X11GlobalShortcut shortcut;
  SetupParts setup{*toolkit,
                   shell,
                   *state,
                   tray,
                   shortcut,
                   context->default_window_icon,
                   application_icon_sizes(),
                   context->config.identifier};
  if (auto done = setup_app(setup); !done)
    fatal_startup_error(fmt::format("running the setup failed: {}", done.error()));
  // A later start of the same data folder shows the panel as the tray's 打开面板 does.
  if (instance_bus) instance_bus->on_show_panel([&shell] { shell.handle_menu_event("open_panel"); });

  int code = toolkit->run();
  // The windows, pages and services end with the process; the data files are already written.
  tray.remove_icon_file();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

int app_main() { return run(); }

}  // namespace pindle
