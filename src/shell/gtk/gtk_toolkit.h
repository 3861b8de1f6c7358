#pragma once
// The window toolkit on GTK 3 (X11): each window holds one webview that the webview host makes.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/main_thread_check.h"
#include "shell/toolkit.h"

namespace pindle {

// What the toolkit needs of the webview host: a view showing the window's page.
class PageViews {
 public:
  virtual ~PageViews() = default;
  // A new view for the window `spec.label` that loads `spec.page`; a floating reference.
  virtual Result<WebKitWebView*> create_page_view(const WindowSpec& spec) = 0;
};

class GtkToolkitWindow;

class GtkToolkit final : public Toolkit {
 public:
  // Call after gtk_init, on the thread that then calls run().
  explicit GtkToolkit(PageViews& views);
  GtkToolkit(const GtkToolkit&) = delete;
  GtkToolkit& operator=(const GtkToolkit&) = delete;
  ~GtkToolkit() override;

  std::shared_ptr<Window> find_window(std::string_view label) override;
  Result<std::shared_ptr<Window>> create_window(const WindowSpec& spec) override;
  std::vector<MonitorArea> monitor_areas() override;
  void on_monitors_changed(std::function<void()> handler) override {
    main_thread_.require("Toolkit::on_monitors_changed");
    monitor_handlers_.push_back(std::move(handler));
  }
  void dispatch_to_main(std::function<void()> task) override;
  bool on_main_thread() const override;
  void request_exit(int code) override;

  // The native window of a label, or null; for the host's own services (dialogs, maximising).
  GtkWindow* native_window(std::string_view label);
  // Lets the window manager move the window with the pointer, from where the primary button was pressed
  // in it, while that button is still down; nothing once it is up.
  Status start_user_move(std::string_view label);

  // Runs the event loop until request_exit; answers the requested code.
  int run();

 private:
  friend class GtkToolkitWindow;
  void forget(GtkToolkitWindow* window);
  std::shared_ptr<GtkToolkitWindow> window_of(std::string_view label);

  PageViews& views_;
  MainThreadCheck main_thread_;  // the thread that makes the toolkit
  std::vector<std::shared_ptr<GtkToolkitWindow>> windows_;
  std::atomic<int> exit_code_{0};
  // The pointer's screen position at the last motion, press or release in any of the windows, in GDK's
  // units.
  std::optional<std::pair<double, double>> pointer_root_;
  std::vector<std::function<void()>> monitor_handlers_;
  bool monitors_change_pending_ = false;  // the handlers are to run
};

}  // namespace pindle
