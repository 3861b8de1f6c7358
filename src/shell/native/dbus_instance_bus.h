#pragma once
// The request to show the panel over the session bus: the running program owns a name of its data
// folder and answers a method on it.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/gtk/glib_handles.h"
#include "shell/single_instance.h"

namespace pindle {

class DbusInstanceBus final : public InstanceBus {
 public:
  // Null without a session bus.
  static std::unique_ptr<DbusInstanceBus> connect(std::string name);
  ~DbusInstanceBus() override;
  DbusInstanceBus(const DbusInstanceBus&) = delete;
  DbusInstanceBus& operator=(const DbusInstanceBus&) = delete;

  Answer ask_to_show_panel(std::chrono::milliseconds timeout) override;
  void wait_for_owner(std::chrono::milliseconds timeout) override;
  void serve() override;
  void on_show_panel(std::function<void()> show_panel) override;

 private:
  DbusInstanceBus(g_object_ptr<GDBusConnection> connection, std::string name)
      : connection_(std::move(connection)), name_(std::move(name)) {}
  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                             GDBusMethodInvocation* invocation, gpointer self);

  g_object_ptr<GDBusConnection> connection_;
  std::string name_;
  guint registration_ = 0;
  guint ownership_ = 0;
  std::function<void()> show_panel_;
  bool show_panel_asked_ = false;
};

}  // namespace pindle
