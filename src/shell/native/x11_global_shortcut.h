#pragma once
// The global shortcut as a passive key grab on the X11 root window of GDK's display.
// Xlib stays out of this header: its macros (Status among them) clash with the project's names.
#include <gdk/gdk.h>

#include "shell/global_shortcut.h"

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own tag, to keep its header out of ours

namespace pindle {

class X11GlobalShortcut final : public GlobalShortcut {
 public:
  X11GlobalShortcut() = default;
  ~X11GlobalShortcut() override;
  X11GlobalShortcut(const X11GlobalShortcut&) = delete;
  X11GlobalShortcut& operator=(const X11GlobalShortcut&) = delete;

  // One registration per object. Grabs the keys also with Caps Lock and Num Lock held, so those
  // locks do not hide the combination.
  Status register_shortcut(const KeyCombination& keys, ShortcutHandler handler) override;

 private:
  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent* event, gpointer data);
  void ungrab();

  ::_XDisplay* display_ = nullptr;
  unsigned long root_ = 0;  // the X window id
  GdkWindow* root_window_ = nullptr;
  unsigned char keycode_ = 0;
  unsigned int modifiers_ = 0;
  unsigned int ignored_modifiers_ = 0;  // Lock and Num Lock
  bool held_ = false;                   // a press was reported and its release not yet
  ShortcutHandler handler_;
};

}  // namespace pindle
