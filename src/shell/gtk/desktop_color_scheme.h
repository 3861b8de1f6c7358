#pragma once
// The desktop's light or dark preference, as the pages' prefers-color-scheme shows it. WebKitGTK takes it
// from GTK's settings: gtk-application-prefer-dark-theme, or a theme name ending in "-dark", which on X11 a
// settings daemon changes live through XSETTINGS (Net/ThemeName). Desktops whose dark style is the
// freedesktop settings portal's color-scheme (GNOME 42 and later, KDE Plasma) leave GTK 3's theme as it
// is; their preference is handed to GTK here.

namespace pindle {

// Reads the portal's color-scheme and follows its changes while the program runs: "prefer dark" sets
// gtk-application-prefer-dark-theme, any other value gives it back the value it had at start. Without a
// session bus or a portal nothing changes. Call once on the main thread, after gtk_init.
void follow_desktop_color_scheme();

}  // namespace pindle
