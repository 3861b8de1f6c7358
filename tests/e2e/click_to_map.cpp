// Times one click to the moment another window is mapped, from the X server's own events, so that
// polling adds nothing:  click_to_map <clicked window> <x> <y> <watched window> [timeout ms]
// Prints the milliseconds from the button press to the watched window's MapNotify; exit code 1 when the
// window was not mapped within the timeout.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: click_to_map <clicked window> <x> <y> <watched window> [timeout ms]\n");
    return 2;
  }
  const Window clicked = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const Window watched = std::strtoul(argv[4], nullptr, 0);
  const int timeout_ms = argc > 5 ? std::atoi(argv[5]) : 10000;

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "click_to_map: cannot open the display\n");
    return 2;
  }
  int root_x = 0, root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, clicked, DefaultRootWindow(display), x, y, &root_x, &root_y, &child);
  XSelectInput(display, watched, StructureNotifyMask);
  XTestFakeMotionEvent(display, -1, root_x, root_y, CurrentTime);
  XSync(display, False);

  using Clock = std::chrono::steady_clock;
  const auto pressed = Clock::now();
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);

  const auto deadline = pressed + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.window == watched) {
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - pressed;
        std::printf("%.1f\n", elapsed.count());
        XCloseDisplay(display);
        return 0;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
  XCloseDisplay(display);
  return 1;
}
