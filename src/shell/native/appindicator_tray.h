#pragma once
// The tray icon as an Ayatana application indicator with a GTK menu.
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/glib_handles.h"
#include "shell/tray.h"

// The library's own tag, declared here to keep its header out of ours.
using AppIndicator = struct _AppIndicator;  // NOLINT(bugprone-reserved-identifier)

namespace pindle {

class AppIndicatorTray final : public Tray {
 public:
  AppIndicatorTray() = default;
  ~AppIndicatorTray() override;
  AppIndicatorTray(const AppIndicatorTray&) = delete;
  AppIndicatorTray& operator=(const AppIndicatorTray&) = delete;

  // The indicator shows the icon theme's icon of the spec's name when the theme has one. Else it takes
  // its image from a file: the icon is written as a PNG to the user's runtime folder, and SIGTERM and
  // SIGINT (where nobody else handles them) remove it before they end the process. Files left there by
  // processes that no longer run are removed first.
  Status create(const TraySpec& spec, TrayItemHandler on_item) override;

  // Removes the image file, if one was written; call it before the process ends without destructors.
  void remove_icon_file();

 private:
  struct Item {
    AppIndicatorTray* tray;
    std::string id;
  };
  static void on_activate(GtkMenuItem*, gpointer data);

  g_object_ptr<AppIndicator> indicator_;
  GtkWidget* menu_ = nullptr;
  std::vector<std::unique_ptr<Item>> items_;
  TrayItemHandler on_item_;
  std::filesystem::path icon_file_;
};

}  // namespace pindle
