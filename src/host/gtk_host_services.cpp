/*
 * Carries out what a page asks of the desktop through GTK, GIO and libnotify. Windows are named by
 * label and looked up in the toolkit at each call. Neither dialog blocks: the save dialog hands
 * its result to `done` from a later response signal, and a message box reports nothing back. The
 * remaining requests return a Status, which holds an error text when the request could not be
 * made.
 */
#include "host/gtk_host_services.h"

#include <libnotify/notify.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "shell/gtk/glib_handles.h"

namespace pindle {
namespace {

Error error_of(const g_error_ptr& error) { return Error{error ? error->message : "unknown error"}; }

Error no_window(const std::string& label) { return Error{"window `" + label + "` not found"}; }

}  // namespace

// The toolkit is kept by reference and must outlive this object.
GtkHostServices::GtkHostServices(GtkToolkit& toolkit, bool notifications)
    : toolkit_(toolkit), notifications_(notifications) {}

// `done` gets the chosen path after an accept, and an empty optional for any other response, such
// as cancel or closing the dialog.
void GtkHostServices::show_save_dialog(const std::string& window_label, const SaveDialogOptions& options,
                                       std::function<void(std::optional<std::string>)> done) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      options.title.empty() ? "保存文件" : options.title.c_str(), toolkit_.native_window(window_label),
      GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  for (const auto& filter : options.filters) {
    // A new filter has a floating reference, which the chooser takes over in add_filter, so
    // nothing is released here.
    GtkFileFilter* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, filter.name.c_str());
    // Extensions come without a dot: "png" becomes the pattern *.png.
    for (const auto& extension : filter.extensions)
      gtk_file_filter_add_pattern(file_filter, ("*." + extension).c_str());
    gtk_file_chooser_add_filter(chooser, file_filter);
  }
  // A bare file name is proposed in the home folder, not in whatever folder the program runs in.
  std::filesystem::path proposed(options.default_path);
  // With an error code, is_directory answers false for an unreadable path and does not throw.
  std::error_code error;
  bool has_folder = proposed.has_parent_path() && std::filesystem::is_directory(proposed.parent_path(), error);
  gtk_file_chooser_set_current_folder(chooser, has_folder ? proposed.parent_path().c_str() : g_get_home_dir());
  // A path ending in a slash, such as /tmp/, has no file name, so it sets the folder and leaves
  // the name alone.
  if (proposed.has_filename()) gtk_file_chooser_set_current_name(chooser, proposed.filename().c_str());
  using Done = std::function<void(std::optional<std::string>)>;
  // The handler's data is `done`, which goes with the handler: with the dialog, answered or not.
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* self, int response, gpointer data) {
        // Moved out of the handler's data first, so a second response finds it empty and `done`
        // runs at most once.
        Done finish = std::exchange(*static_cast<Done*>(data), nullptr);
        std::optional<std::string> chosen;
        if (response == GTK_RESPONSE_ACCEPT) {
          if (const g_text_ptr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(self))); path) chosen = path.get();
        }
        // The path is already copied into `chosen`, so the dialog can go before `finish` runs, and
        // whatever that starts does not find it still open.
        gtk_widget_destroy(GTK_WIDGET(self));
        if (finish) finish(std::move(chosen));
      }),
      new Done(std::move(done)), +[](gpointer data, GClosure*) { delete static_cast<Done*>(data); }, GConnectFlags{});
  gtk_widget_show(dialog);
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the order of the page's own call, named at its one caller
void GtkHostServices::show_message(const std::string& window_label, const std::string& title,
                                   const std::string& message, const std::string& kind) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                        : kind == "warning" ? GTK_MESSAGE_WARNING
                                            : GTK_MESSAGE_INFO;
  // The message is an argument to "%s" and not the format itself, so a percent sign in a page's
  // text is shown as it stands.
  GtkWidget* dialog = gtk_message_dialog_new(toolkit_.native_window(window_label), GTK_DIALOG_DESTROY_WITH_PARENT, type,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  // Not run modally: the page's script goes on at once.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

Status GtkHostServices::open_with_default_app(const std::string& address) {
  g_error_ptr error;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, error.out())) return error_of(error);
  return {};
}

Status GtkHostServices::notify(const std::string& title, const std::string& body) {
  if (!notifications_) return Error{"desktop notifications are not available"};
  // notify_notification_new returns a reference that the caller owns; adopt takes it over without
  // adding another.
  const auto notification =
      g_object_ptr<NotifyNotification>::adopt(notify_notification_new(title.c_str(), body.c_str(), nullptr));
  g_error_ptr error;
  if (!notify_notification_show(notification.get(), error.out())) return error_of(error);
  return {};
}

Status GtkHostServices::start_dragging(const std::string& window_label) {
  return toolkit_.start_user_move(window_label);
}

Status GtkHostServices::toggle_maximize(const std::string& window_label) {
  GtkWindow* window = toolkit_.native_window(window_label);
  if (!window) return no_window(window_label);
  // Maximizing is a request to the window manager, so this state changes only once that has acted,
  // not when the call below returns.
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return {};
}

}  // namespace pindle
