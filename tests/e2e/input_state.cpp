// What the X server's keyboard and pointer are doing, for a failure's message when a key or click did
// nothing:  input_state
// Prints one line: whether another client holds the keyboard or the pointer (an active grab takes the
// keys a window manager's bindings wait for), the input focus, and every key held down.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

const char* grab_text(int status) {
  switch (status) {
    case GrabSuccess: return "free";
    case AlreadyGrabbed: return "grabbed by another client";
    case GrabFrozen: return "frozen by another client's grab";
    default: return "not grabbable";
  }
}

std::string focus_text(Display* display) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus == None) return "none";
  if (focus == PointerRoot) return "pointer root";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%lx", focus);
  return buffer;
}

std::string keys_down(Display* display) {
  char keys[32];
  XQueryKeymap(display, keys);
  std::string down;
  for (int code = 0; code < 256; ++code) {
    if (!(keys[code / 8] & (1 << (code % 8)))) continue;
    const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
    const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
    down += (down.empty() ? "" : " ") + (name ? std::string(name) : std::to_string(code));
  }
  return down.empty() ? "none" : down;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "input_state: cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  const int pointer = XGrabPointer(display, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  std::printf("keyboard %s, pointer %s, input focus %s, keys down: %s\n", grab_text(keyboard), grab_text(pointer),
              focus_text(display).c_str(), keys_down(display).c_str());
  XCloseDisplay(display);
  return 0;
}
