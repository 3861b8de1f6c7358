/*
 * Carries the desktop portal's color-scheme over to GTK's dark-theme setting. The work runs as a
 * chain of asynchronous D-Bus steps: the session bus is fetched, on_bus() subscribes to changes
 * and asks for the current value, and both the answer and later signals end in apply(). The
 * callbacks share one Follower, which holds the setting's value from before the first change. If a
 * step fails, the chain stops there and GTK's setting is left alone.
 */
#include "shell/gtk/desktop_color_scheme.h"

#include <gtk/gtk.h>

#include <cstring>

#include "shell/gtk/glib_handles.h"

namespace pindle {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* color_scheme = "color-scheme";
constexpr guint32 prefer_dark = 1;

// The value apply() falls back to when the portal does not prefer dark.
struct Follower {
  gboolean prefer_dark_at_start = FALSE;
};

// The portal wraps a value in one variant, older versions of it in two.
void apply(const Follower& follower, GVariant* value) {
  // The callers keep their own reference, so this takes another, which the loop swaps for each
  // inner value.
  auto inner = g_variant_ptr::take_ref(value);
  while (g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT)) {
    inner = g_variant_ptr::adopt(g_variant_get_variant(inner.get()));
  }
  if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32)) return;
  // 1 gives TRUE; 0 or 2 gives the value from the start, which may itself be TRUE.
  const gboolean dark = g_variant_get_uint32(inner.get()) == prefer_dark ? TRUE : follower.prefer_dark_at_start;
  GtkSettings* settings = gtk_settings_get_default();
  gboolean now = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &now, nullptr);
  // Written on a difference alone, so that a repeated value sets off no needless change
  // notification.
  if (now != dark) g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer follower) {
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  GVariant* given = nullptr;
  // `&s` lends strings that live inside `parameters`, while `v` returns a new reference, which the
  // owner below releases.
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &given);
  const auto value = g_variant_ptr::adopt(given);
  // The subscription matches the namespace but not the key, so signals for other appearance
  // settings arrive here too.
  if (std::strcmp(ns, appearance) == 0 && std::strcmp(key, color_scheme) == 0)
    apply(*static_cast<Follower*>(follower), value.get());
}

void on_read(GObject* bus, GAsyncResult* result, gpointer follower) {
  // No portal, or one without the key: the desktop's preference reaches GTK some other way, or not at all.
  const auto answer = g_variant_ptr::adopt(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr));
  if (!answer) return;
  // The reply is a tuple of one variant; apply() unwraps that variant.
  const auto value = g_variant_ptr::adopt(g_variant_get_child_value(answer.get(), 0));
  apply(*static_cast<Follower*>(follower), value.get());
}

void on_bus(GObject*, GAsyncResult* result, gpointer follower) {
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) return;
  // Subscribed before the read, so that no change falls between the two. The bus and the follower stay
  // for the program's life.
  g_dbus_connection_signal_subscribe(bus, portal_name, settings_interface, "SettingChanged", portal_path, appearance,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, follower, nullptr);
  g_dbus_connection_call(bus, portal_name, portal_path, settings_interface, "Read",
                         g_variant_new("(ss)", appearance, color_scheme), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
                         -1, nullptr, on_read, follower);
}

}  // namespace

void follow_desktop_color_scheme() {
  // Static, because the callbacks use its address long after this function has returned.
  static Follower follower;
  // Read before the bus is asked for: once apply() has run, the setting may hold the portal's
  // choice instead.
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &follower.prefer_dark_at_start,
               nullptr);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, &follower);
}

}  // namespace pindle
