/*
 * Watches one key combination across the whole X11 display and reports its presses and releases to
 * a handler. Registration resolves the key to a keycode, grabs it on the root window once per
 * state of the lock keys, and only then installs a GDK filter that sees the raw X events. The
 * filter compares them with the fields stored at registration and reports one press and one
 * release per stroke. The destructor uses the same fields to undo both.
 */
#include "shell/native/x11_global_shortcut.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#undef Status  // Xlib's macro; Status below is the project's type

#include <array>
#include <cctype>
#include <thread>

#include <fmt/format.h>

namespace pindle {
namespace {

// The modifier bit that Num Lock sets on this server (usually Mod2), or 0.
unsigned int num_lock_mask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  if (num_lock == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return 0;
  unsigned int mask = 0;
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      // The map is eight rows of max_keypermod keycodes, in the order Shift, Lock, Control, Mod1
      // to Mod5. With four keys per row, a match at index 17 lies in row 4, which is Mod2, and
      // gives the mask 1 << 4 = 16.
      if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) {
        mask = 1u << modifier;
        break;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

// X compares a grab's modifiers exactly, so each lock state needs a grab of its own. With Num Lock
// on 16 the values are 0, 2, 16 and 18; without a Num Lock bit 0 and 2 just repeat.
std::array<unsigned int, 4> lock_variants(unsigned int num_lock) {
  return {0u, static_cast<unsigned int>(LockMask), num_lock, LockMask | num_lock};
}

}  // namespace

X11GlobalShortcut::~X11GlobalShortcut() {
  // GDK finds a filter by its function and data together, so both must equal those given when it
  // was added.
  if (root_window_ != nullptr) gdk_window_remove_filter(root_window_, &X11GlobalShortcut::filter, this);
  ungrab();
}

void X11GlobalShortcut::ungrab() {
  if (display_ == nullptr || keycode_ == 0) return;
  GdkDisplay* gdk_display = gdk_x11_lookup_xdisplay(display_);
  if (gdk_display != nullptr) gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned int locks : lock_variants(num_lock_mask(display_))) {
    XUngrabKey(display_, keycode_, modifiers_ | locks, root_);
  }
  if (gdk_display != nullptr) gdk_x11_display_error_trap_pop_ignored(gdk_display);
}

Status X11GlobalShortcut::register_shortcut(const KeyCombination& keys, ShortcutHandler handler) {
  if (handler_) return Error{"a global shortcut is already registered"};
  GdkDisplay* gdk_display = gdk_display_get_default();
  if (gdk_display == nullptr || !GDK_IS_X11_DISPLAY(gdk_display)) {
    return Error{"global shortcuts need an X11 display"};
  }
  Display* display = gdk_x11_display_get_xdisplay(gdk_display);
  // Only a key whose keysym name is that one character resolves: P becomes "p", while a comma,
  // named "comma", ends in the error below.
  const KeySym keysym = XStringToKeysym(std::string(1, static_cast<char>(std::tolower(keys.key))).c_str());
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (keycode == 0) return Error{fmt::format("no key for {} on this keyboard", keys.text())};

  const unsigned int modifiers = (keys.control ? ControlMask : 0u) | (keys.shift ? ShiftMask : 0u);
  const unsigned int num_lock = num_lock_mask(display);
  root_ = DefaultRootWindow(display);

  // A grab that another client holds is refused with BadAccess, reported asynchronously: trap it.
  gdk_x11_display_error_trap_push(gdk_display);
  for (unsigned int locks : lock_variants(num_lock)) {
    XGrabKey(display, keycode, modifiers | locks, root_, False, GrabModeAsync, GrabModeAsync);
  }
  // Waits until the server has handled the grabs, so a refusal has arrived before the trap is
  // popped.
  XSync(display, False);
  const int error = gdk_x11_display_error_trap_pop(gdk_display);
  // Stored before the error is looked at, because ungrab() works from these fields.
  display_ = display;
  keycode_ = keycode;
  modifiers_ = modifiers;
  if (error != 0) {
    ungrab();  // drop the variants that did succeed
    keycode_ = 0;
    if (error == BadAccess) return Error{fmt::format("{} is held by another program", keys.text())};
    return Error{fmt::format("grabbing {} failed with X error {}", keys.text(), error)};
  }

  // Held keys then repeat as presses only, which the filter ignores: no release-press pairs.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(display, True, &detectable);

  ignored_modifiers_ = LockMask | num_lock;
  // Set on success only: a non-empty handler_ marks the object as registered, so after a refused
  // combination another can be tried.
  handler_ = std::move(handler);
  root_window_ = gdk_screen_get_root_window(gdk_display_get_default_screen(gdk_display));
  gdk_window_add_filter(root_window_, &X11GlobalShortcut::filter, this);
  return {};
}

GdkFilterReturn X11GlobalShortcut::filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<X11GlobalShortcut*>(data);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = event->xkey;
  if (key.keycode != self->keycode_) return GDK_FILTER_CONTINUE;

  if (event->type == KeyPress) {
    // Lock and mouse button bits drop out, and the rest must match exactly. With Num Lock on 16, a
    // state of 20 leaves 4, which is Control alone; Control with Shift leaves 5 and does not
    // match.
    if ((key.state & ~self->ignored_modifiers_ & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask)) != self->modifiers_) {
      return GDK_FILTER_CONTINUE;
    }
    if (self->held_) return GDK_FILTER_REMOVE;  // key repeat
    self->held_ = true;
    self->handler_(ShortcutState::pressed);
    return GDK_FILTER_REMOVE;
  }
  // A release is matched by its keycode alone, since the modifiers may be let go before the key.
  if (!self->held_) return GDK_FILTER_CONTINUE;
  // The thread below gets its own copy of the handler, so it does not reach into this object,
  // which may be gone by then.
  self->held_ = false;
  // As the press's counterpart is reported: from a short-lived thread, which must reach windows
  // through the main thread.
  std::thread([handler = self->handler_] { handler(ShortcutState::released); }).detach();
  return GDK_FILTER_REMOVE;
}

}  // namespace pindle
