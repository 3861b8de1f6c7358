/*
 * Lets one process ask another, over the D-Bus session bus, to show its panel. The asking side
 * calls a method on the bus name and turns the outcome into an answer, or blocks until the name
 * has an owner. The serving side exports an object, requests the name and runs a callback for each
 * call. A request that arrives before the callback is set is kept until it is.
 */
#include "shell/native/dbus_instance_bus.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace pindle {
namespace {

constexpr char kObjectPath[] = "/com/vexa9/pindle/Instance";
constexpr char kInterface[] = "com.vexa9.pindle.Instance";
constexpr char kIntrospection[] =
    "<node><interface name='com.vexa9.pindle.Instance'><method name='ShowPanel'/></interface></node>";

// Zero and negative timeouts become 1 ms: a -1 handed to the D-Bus call would mean its long
// default timeout.
guint milliseconds(std::chrono::milliseconds timeout) {
  return static_cast<guint>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
}

}  // namespace

std::unique_ptr<DbusInstanceBus> DbusInstanceBus::connect(std::string name) {
  auto connection = g_object_ptr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!connection) return nullptr;
  return std::unique_ptr<DbusInstanceBus>(new DbusInstanceBus(std::move(connection), std::move(name)));
}

DbusInstanceBus::~DbusInstanceBus() {
  // The name goes before the object, so a late caller finds no owner instead of an owner without
  // the object. Both ids are 0 unless serve() has set them.
  if (ownership_) g_bus_unown_name(ownership_);
  if (registration_) g_dbus_connection_unregister_object(connection_.get(), registration_);
}

InstanceBus::Answer DbusInstanceBus::ask_to_show_panel(std::chrono::milliseconds timeout) {
  g_error_ptr error;
  const auto reply = g_variant_ptr::adopt(g_dbus_connection_call_sync(
      connection_.get(), name_.c_str(), kObjectPath, kInterface, "ShowPanel", nullptr, nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<gint>(milliseconds(timeout)), nullptr, error.out()));
  if (reply) return Answer::shown;
  // Null for an error raised on this side, such as a timeout. kind is then empty and the answer is
  // failed: only the bus's own report of a missing owner counts as nobody.
  const g_text_ptr remote(g_dbus_error_get_remote_error(error.get()));
  const std::string_view kind = remote ? remote.get() : "";
  const bool nobody =
      kind == "org.freedesktop.DBus.Error.ServiceUnknown" || kind == "org.freedesktop.DBus.Error.NameHasNoOwner";
  return nobody ? Answer::nobody : Answer::failed;
}

void DbusInstanceBus::wait_for_owner(std::chrono::milliseconds timeout) {
  // A context of its own: nothing else of the program may run while a start waits here.
  const ref_handle<GMainContext, g_main_context_ref, g_main_context_unref> context =
      decltype(context)::adopt(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  bool appeared = false;
  bool timed_out = false;
  // An owner that already exists is reported too, so one that came before this line still ends the
  // wait.
  const guint watch = g_bus_watch_name_on_connection(
      connection_.get(), name_.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer done) { *static_cast<bool*>(done) = true; }, nullptr,
      &appeared, nullptr);
  const ref_handle<GSource, g_source_ref, g_source_unref> timer =
      decltype(timer)::adopt(g_timeout_source_new(milliseconds(timeout)));
  g_source_set_callback(
      timer.get(),
      +[](gpointer done) -> gboolean {
        *static_cast<bool*>(done) = true;
        return G_SOURCE_REMOVE;
      },
      &timed_out, nullptr);
  g_source_attach(timer.get(), context.get());
  while (!appeared && !timed_out) g_main_context_iteration(context.get(), TRUE);
  // The watch and the timer hold pointers to the two locals, so both end before the function
  // returns. What is still queued is then run while this context is the thread's default.
  g_bus_unwatch_name(watch);
  g_source_destroy(timer.get());
  while (g_main_context_pending(context.get())) g_main_context_iteration(context.get(), FALSE);
  g_main_context_pop_thread_default(context.get());
}

void DbusInstanceBus::serve() {
  const ref_handle<GDBusNodeInfo, g_dbus_node_info_ref, g_dbus_node_info_unref> node =
      decltype(node)::adopt(g_dbus_node_info_new_for_xml(kIntrospection, nullptr));
  static const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
  // Exported before the name is requested, so whoever sees the name can already call the method.
  registration_ = g_dbus_connection_register_object(connection_.get(), kObjectPath, node.get()->interfaces[0], &vtable,
                                                    this, nullptr, nullptr);
  // Queued behind an owner that has ended and that the bus has not yet seen go: the name follows the lock.
  ownership_ = g_bus_own_name_on_connection(connection_.get(), name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
                                            nullptr, nullptr, nullptr);
}

void DbusInstanceBus::on_show_panel(std::function<void()> show_panel) {
  show_panel_ = std::move(show_panel);
  // The flag is cleared before the callback runs, so several early requests lead to one call.
  if (std::exchange(show_panel_asked_, false)) show_panel_();
}

void DbusInstanceBus::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                     GVariant*, GDBusMethodInvocation* invocation, gpointer self) {
  auto* bus = static_cast<DbusInstanceBus*>(self);
  if (std::string_view(method) == "ShowPanel") {
    if (bus->show_panel_) {
      bus->show_panel_();
    } else {
      bus->show_panel_asked_ = true;
    }
  }
  // The reply goes out after the callback has returned, or at once when the request was only
  // noted: the asking side reads both as shown.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace pindle
