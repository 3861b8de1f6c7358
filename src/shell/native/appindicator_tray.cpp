#include "shell/native/appindicator_tray.h"

#include <libayatana-appindicator/app-indicator.h>
#include <unistd.h>

#include <fmt/format.h>

namespace pindle {
namespace {

Result<std::filesystem::path> write_icon_file(const WindowIcon& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) {
    return Error{"the tray icon has no image"};
  }
  const auto folder = std::filesystem::path(g_get_user_runtime_dir()) / "pindle";
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return Error{fmt::format("creating {} failed: {}", folder.string(), made.message())};
  // One file per process: two instances must not rewrite each other's icon.
  auto path = folder / fmt::format("tray-icon-{}.png", ::getpid());

  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                               static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
  GError* error = nullptr;
  const gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string text = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return Error{fmt::format("writing the tray icon failed: {}", text)};
  }
  return path;
}

}  // namespace

AppIndicatorTray::~AppIndicatorTray() {
  if (indicator_ != nullptr) g_object_unref(indicator_);
  if (!icon_file_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(icon_file_, ignored);
  }
}

void AppIndicatorTray::on_activate(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<Item*>(data);
  if (item->tray->on_item_) item->tray->on_item_(item->id);
}

Status AppIndicatorTray::create(const TraySpec& spec, TrayItemHandler on_item) {
  if (indicator_ != nullptr) return Error{"the tray icon exists already"};
  auto icon = write_icon_file(spec.icon);
  if (!icon) return Error{icon.error()};
  icon_file_ = icon.value();

  menu_ = gtk_menu_new();
  for (const auto& entry : spec.items) {
    GtkWidget* widget = gtk_menu_item_new_with_label(entry.text.c_str());
    if (widget == nullptr) return Error{fmt::format("creating the menu item {} failed", entry.id)};
    items_.push_back(std::make_unique<Item>(Item{this, entry.id}));
    g_signal_connect(widget, "activate", G_CALLBACK(&AppIndicatorTray::on_activate), items_.back().get());
    gtk_widget_show(widget);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
  }

  indicator_ = app_indicator_new("pindle", icon_file_.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (indicator_ == nullptr) return Error{"creating the tray icon failed"};
  app_indicator_set_title(indicator_, spec.tooltip.c_str());
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  on_item_ = std::move(on_item);
  return {};
}

}  // namespace pindle
