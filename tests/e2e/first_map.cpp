// Where a window is first mapped, from the X server's own events, so that no poll can miss a first
// frame elsewhere:  first_map <window title> [timeout ms]
// Prints "ready" once it watches, then the screen position "x y" of the window with that title
// (_NET_WM_NAME) at its first MapNotify; exit code 1 when none was mapped within the timeout. Start it
// before the program: it follows the top-level windows from their creation, and under a window manager
// the frames that it puts them in.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

struct Place {
  int x = 0;
  int y = 0;
  int border = 0;
};

std::string title_of(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  std::string title;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &left, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // a window gone before its title was read

}  // namespace

int main(int argc, char** argv) {  // NOLINT(readability-function-cognitive-complexity): one X event loop
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_map <window title> [timeout ms]\n");
    return 2;
  }
  const std::string wanted = argv[1];
  const int timeout_ms = argc > 2 ? std::atoi(argv[2]) : 30000;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_map: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  std::map<Window, Place> top_level;  // the root's children as the events left them
  struct Framed {
    Window frame;
    int x, y;  // the client's place in its frame
  };
  std::map<Window, Framed> clients;  // windows a window manager reparented into a frame
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      switch (event.type) {
        case CreateNotify:
          top_level[event.xcreatewindow.window] = {event.xcreatewindow.x, event.xcreatewindow.y,
                                                   event.xcreatewindow.border_width};
          break;
        case ConfigureNotify:
          if (event.xconfigure.event == root) {
            top_level[event.xconfigure.window] = {event.xconfigure.x, event.xconfigure.y,
                                                  event.xconfigure.border_width};
          }
          break;
        case ReparentNotify:
          if (event.xreparent.parent != root) {
            clients[event.xreparent.window] = {event.xreparent.parent, event.xreparent.x, event.xreparent.y};
          }
          break;
        case MapNotify: {
          const Window mapped = event.xmap.window;
          const Place frame = top_level[mapped];
          int x = frame.x, y = frame.y;
          Window client = mapped;
          for (const auto& [window, framed] : clients) {
            if (framed.frame != mapped) continue;
            client = window;
            x += frame.border + framed.x;
            y += frame.border + framed.y;
          }
          if (title_of(display, client) == wanted) {
            std::printf("%d %d\n", x, y);
            XCloseDisplay(display);
            return 0;
          }
          break;
        }
        default: break;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
  XCloseDisplay(display);
  return 1;
}
