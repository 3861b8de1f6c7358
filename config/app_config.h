#pragma once
// The application's identity and its one declared window, fixed when the executable is built.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pindle {

// Which of these values the GTK host acts on is said here and nowhere else: those above the "kept"
// line of each record are read at start-up (window_spec() and host_options() in src/lib/app.cpp); those
// below it are kept as configured and nothing reads them.

// A window the host creates from the configuration. Positions and sizes are logical units.
struct WindowDefinition {
  std::string label;
  bool create = true;
  std::string url;  // a page of the application, "index.html" is the asset "/index.html"
  bool center = false;
  double x = 0;
  double y = 0;
  double width = 800;
  double height = 600;
  std::optional<double> min_width, min_height;
  bool resizable = true;
  std::string title;
  bool focus = true;
  bool transparent = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool visible_on_all_workspaces = false;
  // kept
  bool drag_drop_enabled = true;
  std::optional<double> max_width, max_height;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool focusable = true;
  bool maximized = false;
  bool always_on_bottom = false;
  bool content_protected = false;
  bool shadow = true;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool scripts_disabled = false;
};

struct AppConfig {
  std::vector<WindowDefinition> windows;
  std::string dev_url;  // development server of the pages, in a PINDLE_DEV_SERVER build
  // kept (the version the command get_app_version answers is its own copy)
  std::string product_name;
  std::string version;
  std::string identifier;
  std::filesystem::path frontend_dist;    // built pages, relative to the configuration folder
  std::vector<std::string> bundle_icons;  // relative to the configuration folder
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;
  bool operator==(const SemanticVersion&) const = default;
};

// "MAJOR.MINOR.PATCH[-PRE][+BUILD]" with numbers free of leading zeros; none for anything else.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

WindowDefinition floatball_window();
AppConfig app_config();
PackageInfo package_info();

}  // namespace pindle
