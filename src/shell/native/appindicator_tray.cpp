#include "shell/native/appindicator_tray.h"

#include <libayatana-appindicator/app-indicator.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill and sigaction are POSIX's, not <csignal>'s
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "shell/gtk/glib_handles.h"

namespace pindle {
namespace {

constexpr std::string_view kIconFilePrefix = "tray-icon-";
constexpr std::string_view kIconFileSuffix = ".png";

std::filesystem::path icon_folder() { return std::filesystem::path(g_get_user_runtime_dir()) / "pindle"; }

// The process a "tray-icon-<pid>.png" belongs to; 0 for any other name.
pid_t icon_file_owner(std::string_view name) {
  if (!name.starts_with(kIconFilePrefix) || !name.ends_with(kIconFileSuffix)) return 0;
  const std::string_view digits =
      name.substr(kIconFilePrefix.size(), name.size() - kIconFilePrefix.size() - kIconFileSuffix.size());
  pid_t pid = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return error == std::errc{} && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

// A process that was killed outright, or ended with the X connection, left its file behind.
void remove_files_of_ended_processes(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const pid_t owner = icon_file_owner(it->path().filename().string());
    if (owner == 0 || owner == ::getpid()) continue;
    // EPERM: the process runs under another user, so it runs.
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

Result<std::filesystem::path> write_icon_file(const std::filesystem::path& folder, const WindowIcon& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) {
    return Error{"the tray icon has no image"};
  }
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return Error{fmt::format("creating {} failed: {}", folder.string(), made.message())};
  // One file per process: two instances must not rewrite each other's icon.
  auto path = folder / fmt::format("{}{}{}", kIconFilePrefix, ::getpid(), kIconFileSuffix);

  const auto pixbuf = g_object_ptr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                               static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr));
  g_error_ptr error;
  if (!gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", error.out(), nullptr)) {
    return Error{fmt::format("writing the tray icon failed: {}", error ? error->message : "unknown error")};
  }
  return path;
}

// The file the signal handlers remove, as plain bytes: a handler may call nothing but unlink and raise.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a signal handler reaches nothing else
char icon_file_for_signals[PATH_MAX];

void remove_icon_file_and_end(int signal) {
  if (icon_file_for_signals[0] != '\0') ::unlink(icon_file_for_signals);
  // SA_RESETHAND has put the default action back: the signal ends the process as it would have.
  ::raise(signal);
}

void remove_icon_file_on_signals(const std::filesystem::path& file) {
  if (file.native().size() >= sizeof icon_file_for_signals) return;
  std::memcpy(icon_file_for_signals, file.c_str(), file.native().size() + 1);
  for (int signal : {SIGTERM, SIGINT}) {
    struct sigaction current {};
    // An ignored signal stays ignored, and a handler of someone else's stays theirs.
    if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = remove_icon_file_and_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

AppIndicatorTray::~AppIndicatorTray() { remove_icon_file(); }

void AppIndicatorTray::remove_icon_file() {
  if (icon_file_.empty()) return;
  icon_file_for_signals[0] = '\0';
  std::error_code ignored;
  std::filesystem::remove(icon_file_, ignored);
  icon_file_.clear();
}

void AppIndicatorTray::on_activate(GtkMenuItem*, gpointer data) {
  auto* item = static_cast<Item*>(data);
  if (item->tray->on_item_) item->tray->on_item_(item->id);
}

Status AppIndicatorTray::create(const TraySpec& spec, TrayItemHandler on_item) {
  if (indicator_) return Error{"the tray icon exists already"};
  const auto folder = icon_folder();
  remove_files_of_ended_processes(folder);
  std::string icon = spec.icon_name;
  if (icon.empty() || !gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), icon.c_str())) {
    auto written = write_icon_file(folder, spec.icon);
    if (!written) return Error{written.error()};
    icon_file_ = written.value();
    remove_icon_file_on_signals(icon_file_);
    icon = icon_file_.string();
  }

  menu_ = gtk_menu_new();
  for (const auto& entry : spec.items) {
    GtkWidget* widget = gtk_menu_item_new_with_label(entry.text.c_str());
    if (widget == nullptr) return Error{fmt::format("creating the menu item {} failed", entry.id)};
    items_.push_back(std::make_unique<Item>(Item{this, entry.id}));
    g_signal_connect(widget, "activate", G_CALLBACK(&AppIndicatorTray::on_activate), items_.back().get());
    gtk_widget_show(widget);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
  }

  indicator_ = g_object_ptr<AppIndicator>::adopt(
      app_indicator_new("pindle", icon.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS));
  if (!indicator_) return Error{"creating the tray icon failed"};
  app_indicator_set_title(indicator_.get(), spec.tooltip.c_str());
  app_indicator_set_menu(indicator_.get(), GTK_MENU(menu_));
  app_indicator_set_status(indicator_.get(), APP_INDICATOR_STATUS_ACTIVE);
  on_item_ = std::move(on_item);
  return {};
}

}  // namespace pindle
