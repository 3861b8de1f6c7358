#pragma once
// The host services on GTK: file and message dialogs, the default application, desktop
// notifications (libnotify) and window dragging.
#include "host/page_calls.h"
#include "shell/gtk/gtk_toolkit.h"

namespace pindle {

class GtkHostServices final : public HostServices {
 public:
  // `notifications`: whether the desktop-notification service could be set up.
  GtkHostServices(GtkToolkit& toolkit, bool notifications);

  void show_save_dialog(const std::string& window_label, const SaveDialogOptions& options,
                        std::function<void(std::optional<std::string>)> done) override;
  void show_message(const std::string& window_label, const std::string& title, const std::string& message,
                    const std::string& kind) override;
  Status open_with_default_app(const std::string& address) override;
  bool can_notify() override { return notifications_; }
  Status notify(const std::string& title, const std::string& body) override;
  Status start_dragging(const std::string& window_label) override;
  Status toggle_maximize(const std::string& window_label) override;

 private:
  GtkToolkit& toolkit_;
  bool notifications_;
};

}  // namespace pindle
