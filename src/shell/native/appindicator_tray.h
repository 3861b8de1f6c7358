#pragma once
// The tray icon as an Ayatana application indicator with a GTK menu.
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/tray.h"

// The library's own tag, declared here to keep its header out of ours.
typedef struct _AppIndicator AppIndicator;  // NOLINT(bugprone-reserved-identifier)

namespace pindle {

class AppIndicatorTray final : public Tray {
 public:
  AppIndicatorTray() = default;
  ~AppIndicatorTray() override;
  AppIndicatorTray(const AppIndicatorTray&) = delete;
  AppIndicatorTray& operator=(const AppIndicatorTray&) = delete;

  // The indicator takes its image from a file: the icon is written as a PNG to the user's runtime
  // folder first.
  Status create(const TraySpec& spec, TrayItemHandler on_item) override;

 private:
  struct Item {
    AppIndicatorTray* tray;
    std::string id;
  };
  static void on_activate(GtkMenuItem*, gpointer item);

  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::vector<std::unique_ptr<Item>> items_;
  TrayItemHandler on_item_;
  std::filesystem::path icon_file_;
};

}  // namespace pindle
