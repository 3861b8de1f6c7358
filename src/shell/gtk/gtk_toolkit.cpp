#include "shell/gtk/gtk_toolkit.h"

#include <gdk/gdkx.h>
// Xlib names its status type `Status`; that name is ours here.
#undef Status

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/gtk/glib_handles.h"

namespace pindle {
namespace {

int to_pixels(double logical) { return static_cast<int>(std::lround(logical)); }

// WebKit zooms every page by the desktop's text scaling (gtk-xft-dpi against 96 dpi), and a window of
// fixed size then showed only part of its page. The pages keep their CSS pixel size: the zoom undoes it.
double zoom_against_text_scaling() {
  int dpi = 0;  // in 1024ths of a dot per inch; none set: 0 or below
  g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &dpi, nullptr);
  return dpi > 0 ? 96.0 * 1024 / dpi : 1.0;
}

Error window_closed(const std::string& label) { return Error{"window `" + label + "` is closed"}; }

}  // namespace

class GtkToolkitWindow final : public Window {
 public:
  GtkToolkitWindow(GtkToolkit& toolkit, const WindowSpec& spec, WebKitWebView* view);

  const std::string& label() const override {
    on_main("Window::label");
    return label_;
  }
  Status show() override {
    on_main("Window::show");
    return show_with_focus(true);
  }
  Status show_without_focus() override {
    on_main("Window::show_without_focus");
    return show_with_focus(false);
  }
  Status hide() override;
  Status focus() override;
  Status set_size(LogicalSize inner_size) override;
  Status set_position(LogicalPoint outer_position) override;
  Result<PhysicalPosition> outer_position() override;
  Result<LogicalSize> inner_size() override;
  Result<double> scale_factor() override;
  Result<std::optional<MonitorInfo>> current_monitor() override;
  Result<bool> is_visible() override;
  Status set_click_through(bool pass_through) override;
  Status eval_script(const std::string& script) override;
  void on_moved(MovedHandler handler) override {
    on_main("Window::on_moved");
    moved_handlers_.push_back(std::move(handler));
  }
  void on_close_requested(CloseRequestHandler handler) override {
    on_main("Window::on_close_requested");
    close_handlers_.push_back(std::move(handler));
  }

  GtkWindow* native() const { return window_ ? GTK_WINDOW(window_) : nullptr; }
  void undo_text_scaling() const {
    if (view_) webkit_web_view_set_zoom_level(view_, zoom_against_text_scaling());
  }
  Status start_user_move();

 private:
  void on_main(const char* entry) const { toolkit_.main_thread_.require(entry); }
  Status show_with_focus(bool take_focus);
  // Whether the X server shows the window: the window manager may have minimised it or hidden it with
  // the desktop, or another program may have unmapped it, all behind GTK's back.
  bool viewable() const;
  // Whether the window manager still holds the window, minimised or hidden with the desktop shown (it
  // keeps the window's WM_STATE then); false once it let go, as after another program unmapped it.
  bool held_by_window_manager() const;
  // The map request once more, past GTK, which takes the window for mapped already.
  void ask_map_again() const;
  // Calls off a move asked of the window manager, which then puts the window back where it stood.
  void cancel_window_manager_move() const;
  // The window moved by the way the pointer went from the last press to the last release.
  void move_by_press_and_release();
  void move_to(int x, int y);
  PhysicalPosition physical_position() const;
  void apply_size(LogicalSize inner_size);
  // A hidden window hears no crossing: its page keeps what was under the pointer when it was hidden
  // hovered (the card's ✕ it was closed with) until the pointer next crosses it. Mapped where the
  // pointer is not, the page is told that it left.
  void tell_page_if_pointer_outside();

  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_crossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_property(GtkWidget*, GdkEventProperty* event, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);

  GtkToolkit& toolkit_;
  std::string label_;
  bool resizable_;
  GtkWidget* window_;
  WebKitWebView* view_;
  std::optional<PhysicalPosition> last_position_;  // as the window last reported it
  std::optional<std::pair<int, int>> last_size_;   // the same, in GDK's units
  // The last primary press and release in the window: screen position in GDK's units, server time.
  struct PointerButton {
    double x_root = 0;
    double y_root = 0;
    guint32 time = 0;
  };
  std::optional<PointerButton> primary_press_;
  std::optional<PointerButton> primary_release_;
  bool primary_held() const {
    return primary_press_ && !(primary_release_ && primary_release_->time >= primary_press_->time);
  }
  // A move asked of the window manager while the button was down. Once the window manager moves the
  // window it holds the pointer, and the release goes to it; a release the window still hears came
  // before that, and the window manager would wait for one that has passed.
  bool window_manager_moving_ = false;
  std::vector<MovedHandler> moved_handlers_;
  std::vector<CloseRequestHandler> close_handlers_;
  // What the window manager was asked and has not done yet. A withdrawal (a hide while it held the
  // window) lasts until it lets go of the window; a map lasts until the window is mapped.
  bool withdraw_pending_ = false;
  bool map_pending_ = false;
  // A show asked for during a withdrawal, carried out once that is done; `activate` when focus was
  // asked too.
  struct PendingShow {
    bool take_focus = true;
    bool activate = false;
  };
  std::optional<PendingShow> show_after_withdrawal_;
};

GtkToolkitWindow::GtkToolkitWindow(GtkToolkit& toolkit, const WindowSpec& spec, WebKitWebView* view)
    : toolkit_(toolkit),
      label_(spec.label),
      resizable_(spec.resizable),
      window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      view_(view) {
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, spec.title.c_str());
  gtk_window_set_resizable(window, spec.resizable);
  gtk_window_set_decorated(window, spec.decorations);
  gtk_window_set_keep_above(window, spec.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, spec.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, spec.skip_taskbar);
  if (spec.all_workspaces) gtk_window_stick(window);
  gtk_window_set_focus_on_map(window, spec.focused);
  if (spec.transparent) {
    // Without an RGBA visual the page's transparent background shows black.
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
      gtk_widget_set_visual(window_, visual);
    }
    gtk_widget_set_app_paintable(window_, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  if (spec.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = to_pixels(spec.min_size->width);
    geometry.min_height = to_pixels(spec.min_size->height);
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  std::vector<g_object_ptr<GdkPixbuf>> pictures;
  for (const WindowIcon& icon : spec.icons) {
    if (icon.rgba.size() < std::size_t{icon.width} * icon.height * 4) continue;
    pictures.push_back(g_object_ptr<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                 static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr)));
  }
  if (!pictures.empty()) {
    // The list holds the pictures without references of its own; the window takes its own.
    handle<GList*, g_list_free> icons;
    for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture) {
      icons.reset(g_list_prepend(icons.release(), picture->get()));
    }
    gtk_window_set_icon_list(window, icons.get());
  }
  gtk_window_set_default_size(window, to_pixels(spec.size.width), to_pixels(spec.size.height));
  apply_size(spec.size);
  if (spec.position) move_to(to_pixels(spec.position->x), to_pixels(spec.position->y));

  undo_text_scaling();
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  // Before the view's own handlers, which turn crossings into the page's mouse moves.
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button), this);
  g_signal_connect(view_, "enter-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(view_, "leave-notify-event", G_CALLBACK(on_crossing), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(on_map), this);
  // The window manager tells through WM_STATE when it has let go of a withdrawn window.
  gtk_widget_add_events(window_, GDK_PROPERTY_CHANGE_MASK);
  g_signal_connect(window_, "property-notify-event", G_CALLBACK(on_property), this);
  // Realized now so that monitor, scale and pass-through work before the first show.
  gtk_widget_realize(window_);
  if (spec.visible) {
    map_pending_ = true;
    gtk_widget_show(window_);
  }
}

void GtkToolkitWindow::apply_size(LogicalSize inner_size) {
  int width = to_pixels(inner_size.width), height = to_pixels(inner_size.height);
  // A window that cannot be resized takes its content's request as its size.
  if (!resizable_) gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
}

bool GtkToolkitWindow::viewable() const {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native || !GDK_IS_X11_WINDOW(native)) return gtk_widget_get_mapped(window_);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native), &attributes)) return false;
  return attributes.map_state == IsViewable;
}

bool GtkToolkitWindow::held_by_window_manager() const {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (!native || !GDK_IS_X11_WINDOW(native)) return true;
  Display* display = GDK_WINDOW_XDISPLAY(native);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const Atom wm_state = XInternAtom(display, "WM_STATE", False);
  const bool read = XGetWindowProperty(display, GDK_WINDOW_XID(native), wm_state, 0, 1, False, wm_state, &type, &format,
                                       &count, &left, &data) == Success;
  // The first field is the state: 0 withdrawn, 1 normal, 3 iconic.
  const bool held = read && data && count == 1 && format == 32 && *reinterpret_cast<long*>(data) != 0;
  if (data) XFree(data);
  return held;
}

void GtkToolkitWindow::ask_map_again() const {
  GdkWindow* native = gtk_widget_get_window(window_);
  if (native && GDK_IS_X11_WINDOW(native)) XMapWindow(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native));
}

Status GtkToolkitWindow::show_with_focus(bool take_focus) {
  if (!window_) return window_closed(label_);
  if (withdraw_pending_) {
    // A window mapped again before the window manager has let go of it can be lost to it: the map may
    // be taken for part of the withdrawal and dropped. X clients are to wait for the withdrawal.
    show_after_withdrawal_ = PendingShow{take_focus, show_after_withdrawal_ && show_after_withdrawal_->activate};
    return {};
  }
  gtk_window_set_focus_on_map(GTK_WINDOW(window_), take_focus);
  GdkWindow* native = gtk_widget_get_window(window_);
  if (gtk_widget_get_visible(window_) && !viewable()) {
    // Asked to be mapped, and the window manager has not done it yet. Taken for a window it let go, the
    // window would be withdrawn and mapped afresh; a window manager that maps the first request in
    // between drops the second while the withdrawal of the window it just mapped is on its way, and the
    // window stays hidden. The map is asked again instead: a window manager that has mapped the window
    // by then ignores it, and one that dropped the first request maps it now.
    if (map_pending_) {
      ask_map_again();
      return {};
    }
    // Shown for GTK but not on the screen, where a plain show does nothing.
    if (held_by_window_manager()) {
      // Minimised, or hidden with the desktop shown: activated, it comes back (and the desktop is no
      // longer shown), keeping its flags.
      gtk_window_present_with_time(GTK_WINDOW(window_), native && GDK_IS_X11_WINDOW(native)
                                                            ? gdk_x11_get_server_time(native)
                                                            : GDK_CURRENT_TIME);
      return {};
    }
    // Let go by the window manager: mapped afresh, with its flags (on top, no taskbar entry), where it
    // stood.
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    gtk_widget_hide(window_);
    move_to(x, y);
  }
  if (!gtk_widget_get_visible(window_)) map_pending_ = true;
  gtk_widget_show(window_);
  if (native) gdk_window_raise(native);
  return {};
}

Status GtkToolkitWindow::hide() {
  on_main("Window::hide");
  if (!window_) return window_closed(label_);
  show_after_withdrawal_.reset();
  if (!gtk_widget_get_visible(window_)) return {};
  GdkWindow* native = gtk_widget_get_window(window_);
  if (native && GDK_IS_X11_WINDOW(native) && held_by_window_manager()) withdraw_pending_ = true;
  map_pending_ = false;
  gtk_widget_hide(window_);
  return {};
}

void GtkToolkitWindow::tell_page_if_pointer_outside() {
  GtkWidget* view = GTK_WIDGET(view_);
  GdkWindow* native = gtk_widget_get_window(view);
  if (!native) return;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view)));
  int x = 0, y = 0;
  gdk_window_get_device_position(native, pointer, &x, &y, nullptr);
  if (x >= 0 && y >= 0 && x < gtk_widget_get_allocated_width(view) && y < gtk_widget_get_allocated_height(view)) {
    return;  // the server's own crossing tells it
  }
  const handle<GdkEvent*, gdk_event_free> leave(gdk_event_new(GDK_LEAVE_NOTIFY));
  // The event's window is a reference the event lets go of when it is freed.
  leave->crossing.window = GDK_WINDOW(g_object_ref(native));
  leave->crossing.send_event = TRUE;
  leave->crossing.time = GDK_CURRENT_TIME;
  leave->crossing.x = x;
  leave->crossing.y = y;
  leave->crossing.mode = GDK_CROSSING_NORMAL;
  leave->crossing.detail = GDK_NOTIFY_ANCESTOR;
  gdk_event_set_device(leave.get(), pointer);
  gtk_widget_event(view, leave.get());
}

Status GtkToolkitWindow::focus() {
  on_main("Window::focus");
  if (!window_) return window_closed(label_);
  if (withdraw_pending_) {
    // Activating shows the window: it waits for the withdrawal as a show does.
    show_after_withdrawal_ = PendingShow{true, true};
    return {};
  }
  if (!gtk_widget_get_visible(window_)) map_pending_ = true;
  GdkWindow* native = gtk_widget_get_window(window_);
  guint32 time = native && GDK_IS_X11_WINDOW(native) ? gdk_x11_get_server_time(native) : GDK_CURRENT_TIME;
  gtk_window_present_with_time(GTK_WINDOW(window_), time);
  return {};
}

Status GtkToolkitWindow::set_size(LogicalSize inner_size) {
  on_main("Window::set_size");
  if (!window_) return window_closed(label_);
  apply_size(inner_size);
  return {};
}

void GtkToolkitWindow::move_to(int x, int y) {
  gtk_window_move(GTK_WINDOW(window_), x, y);
  // A hidden window keeps the place for its next showing, and GTK then asks for it only when it differs
  // from the place GTK asked for last: after the window manager or the user moved the window, a return to
  // that place would be lost. The hidden window goes there now.
  if (!gtk_widget_get_mapped(window_)) {
    if (GdkWindow* native = gtk_widget_get_window(window_)) gdk_window_move(native, x, y);
  }
}

Status GtkToolkitWindow::set_position(LogicalPoint outer) {
  on_main("Window::set_position");
  if (!window_) return window_closed(label_);
  move_to(to_pixels(outer.x), to_pixels(outer.y));
  return {};
}

PhysicalPosition GtkToolkitWindow::physical_position() const {
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  int scale = gtk_widget_get_scale_factor(window_);
  return {x * scale, y * scale};
}

Result<PhysicalPosition> GtkToolkitWindow::outer_position() {
  on_main("Window::outer_position");
  if (!window_) return window_closed(label_);
  return physical_position();
}

Result<LogicalSize> GtkToolkitWindow::inner_size() {
  on_main("Window::inner_size");
  if (!window_) return window_closed(label_);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  return LogicalSize{static_cast<double>(width), static_cast<double>(height)};
}

Result<double> GtkToolkitWindow::scale_factor() {
  on_main("Window::scale_factor");
  if (!window_) return window_closed(label_);
  return static_cast<double>(gtk_widget_get_scale_factor(window_));
}

Result<std::optional<MonitorInfo>> GtkToolkitWindow::current_monitor() {
  on_main("Window::current_monitor");
  if (!window_) return window_closed(label_);
  GdkWindow* native = gtk_widget_get_window(window_);
  GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(gtk_widget_get_display(window_), native) : nullptr;
  if (!monitor) return std::optional<MonitorInfo>{};
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  return std::optional<MonitorInfo>{MonitorInfo{static_cast<std::uint32_t>(area.width * scale),
                                                static_cast<std::uint32_t>(area.height * scale),
                                                static_cast<double>(scale)}};
}

Result<bool> GtkToolkitWindow::is_visible() {
  on_main("Window::is_visible");
  if (!window_) return window_closed(label_);
  return gtk_widget_get_visible(window_) || show_after_withdrawal_.has_value();
}

Status GtkToolkitWindow::set_click_through(bool pass_through) {
  on_main("Window::set_click_through");
  if (!window_) return window_closed(label_);
  if (pass_through) {
    const handle<cairo_region_t*, cairo_region_destroy> nothing(cairo_region_create());
    gtk_widget_input_shape_combine_region(window_, nothing.get());
  } else {
    gtk_widget_input_shape_combine_region(window_, nullptr);
  }
  return {};
}

Status GtkToolkitWindow::eval_script(const std::string& script) {
  on_main("Window::eval_script");
  if (!window_) return window_closed(label_);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return {};
}

gboolean GtkToolkitWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* window = static_cast<GtkToolkitWindow*>(self);
  auto position = window->physical_position();
  std::pair size{event->width, event->height};
  // The events come after the fact, and an older one may be handled when the window already stands
  // elsewhere: position and size come from one look at the frame, which the window manager moves and
  // resizes in one step.
  if (GdkWindow* native = gtk_widget_get_window(window->window_); native && gtk_widget_get_mapped(window->window_)) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    const int scale = gtk_widget_get_scale_factor(window->window_);
    position = {frame.x * scale, frame.y * scale};
    size = {frame.width, frame.height};
  }
  const bool resized = window->last_size_ && *window->last_size_ != size;
  window->last_size_ = size;
  if (window->last_position_ != position) {
    window->last_position_ = position;
    // A handler may add handlers; run the ones present now.
    auto handlers = window->moved_handlers_;
    for (auto& handler : handlers) handler(position, resized);
  }
  return FALSE;
}

gboolean GtkToolkitWindow::on_motion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  static_cast<GtkToolkitWindow*>(self)->toolkit_.pointer_root_ = {event->x_root, event->y_root};
  return FALSE;
}

gboolean GtkToolkitWindow::on_button(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* window = static_cast<GtkToolkitWindow*>(self);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  const PointerButton button{event->x_root, event->y_root, event->time};
  if (event->type == GDK_BUTTON_PRESS) {
    window->primary_press_ = button;
    window->window_manager_moving_ = false;
  }
  if (event->type == GDK_BUTTON_RELEASE) {
    window->primary_release_ = button;
    // The button came up before the window manager took the pointer for the move, which would then wait
    // for a release that has passed and not move the window: the move is called off and done by hand.
    if (std::exchange(window->window_manager_moving_, false)) {
      window->cancel_window_manager_move();
      window->move_by_press_and_release();
    }
  }
  window->toolkit_.pointer_root_ = {event->x_root, event->y_root};
  return FALSE;
}

Status GtkToolkitWindow::start_user_move() {
  if (!window_) return window_closed(label_);
  if (!primary_press_) return {};
  GdkWindow* native = gtk_widget_get_window(window_);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
  GdkModifierType buttons{};
  if (native) gdk_device_get_state(pointer, native, nullptr, &buttons);
  if (buttons & GDK_BUTTON1_MASK) {
    // From the press point: the window keeps the spot that was grabbed under the pointer.
    gtk_window_begin_move_drag(GTK_WINDOW(window_), GDK_BUTTON_PRIMARY, to_pixels(primary_press_->x_root),
                               to_pixels(primary_press_->y_root), GDK_CURRENT_TIME);
    window_manager_moving_ = true;
    return {};
  }
  // The page heard of the drag only after the release (it was busy): a window manager's move begun now
  // would hold the window until the next press, and eat it. The drag is done by hand instead.
  if (!primary_held()) move_by_press_and_release();
  return {};
}

void GtkToolkitWindow::move_by_press_and_release() {
  if (!window_ || !primary_press_ || !primary_release_) return;
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  move_to(x + to_pixels(primary_release_->x_root - primary_press_->x_root),
          y + to_pixels(primary_release_->y_root - primary_press_->y_root));
}

void GtkToolkitWindow::cancel_window_manager_move() const {
  GdkWindow* native = window_ ? gtk_widget_get_window(window_) : nullptr;
  if (!native || !GDK_IS_X11_WINDOW(native)) return;
  Display* display = GDK_WINDOW_XDISPLAY(native);
  constexpr long cancel = 11;      // _NET_WM_MOVERESIZE_CANCEL
  constexpr long application = 1;  // the source: a normal application
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = GDK_WINDOW_XID(native);
  message.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
  message.xclient.format = 32;
  message.xclient.data.l[2] = cancel;
  message.xclient.data.l[3] = GDK_BUTTON_PRIMARY;
  message.xclient.data.l[4] = application;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

gboolean GtkToolkitWindow::on_crossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  // GDK gives a crossing it makes up for a window moved under the pointer the screen position of the
  // window's corner as GDK last heard of it plus the pointer's place in the window. A page that drags its
  // window after the pointer (the ball) moves it under the pointer at every step, GDK often hears of the
  // new corner only after the crossing, and the page would see the pointer jump back by the move. While
  // the primary button is held every motion comes to this window, so the pointer stands where the last
  // one put it (the motion of a crossing the pointer itself makes follows that crossing).
  auto* window = static_cast<GtkToolkitWindow*>(self);
  const auto& pointer = window->toolkit_.pointer_root_;
  if (pointer && window->primary_held()) {
    event->x_root = pointer->first;
    event->y_root = pointer->second;
  }
  return FALSE;
}

gboolean GtkToolkitWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* window = static_cast<GtkToolkitWindow*>(self);
  CloseRequest request;
  auto handlers = window->close_handlers_;
  for (auto& handler : handlers) handler(request);
  return request.prevented();
}

gboolean GtkToolkitWindow::on_map(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkToolkitWindow*>(self)->map_pending_ = false;
  static_cast<GtkToolkitWindow*>(self)->tell_page_if_pointer_outside();
  return FALSE;
}

gboolean GtkToolkitWindow::on_property(GtkWidget*, GdkEventProperty* event, gpointer self) {
  auto* window = static_cast<GtkToolkitWindow*>(self);
  if (!window->withdraw_pending_ || event->atom != gdk_atom_intern_static_string("WM_STATE")) return FALSE;
  // Removed, or set to withdrawn: the window manager is done with the window.
  if (window->held_by_window_manager()) return FALSE;
  window->withdraw_pending_ = false;
  if (auto show = std::exchange(window->show_after_withdrawal_, std::nullopt)) {
    (void)window->show_with_focus(show->take_focus);
    if (show->activate) (void)window->focus();
  }
  return FALSE;
}

void GtkToolkitWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkToolkitWindow*>(self);
  window->window_ = nullptr;
  window->view_ = nullptr;
  window->toolkit_.forget(window);
}

GtkToolkit::GtkToolkit(PageViews& views) : views_(views) {
  g_signal_connect(gtk_settings_get_default(), "notify::gtk-xft-dpi",
                   G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                     for (const auto& window : static_cast<GtkToolkit*>(self)->windows_) window->undo_text_scaling();
                   }),
                   this);
  // The screen's size and its monitors change together (xrandr); the handlers hear of it once, after both.
  const auto changed = +[](GdkScreen*, gpointer self) {
    auto* toolkit = static_cast<GtkToolkit*>(self);
    if (toolkit->monitors_change_pending_) return;
    toolkit->monitors_change_pending_ = true;
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* pending = static_cast<GtkToolkit*>(data);
          pending->monitors_change_pending_ = false;
          auto handlers = pending->monitor_handlers_;
          for (auto& handler : handlers) handler();
          return G_SOURCE_REMOVE;
        },
        self);
  };
  GdkScreen* screen = gdk_screen_get_default();
  g_signal_connect(screen, "size-changed", G_CALLBACK(changed), this);
  g_signal_connect(screen, "monitors-changed", G_CALLBACK(changed), this);
}

GtkToolkit::~GtkToolkit() {
  g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), this);
  g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
}

std::shared_ptr<GtkToolkitWindow> GtkToolkit::window_of(std::string_view label) {
  auto found =
      std::find_if(windows_.begin(), windows_.end(), [&](const auto& window) { return window->label() == label; });
  return found == windows_.end() ? nullptr : *found;
}

std::shared_ptr<Window> GtkToolkit::find_window(std::string_view label) {
  main_thread_.require("Toolkit::find_window");
  return window_of(label);
}

GtkWindow* GtkToolkit::native_window(std::string_view label) {
  main_thread_.require("GtkToolkit::native_window");
  auto window = window_of(label);
  return window ? window->native() : nullptr;
}

Status GtkToolkit::start_user_move(std::string_view label) {
  main_thread_.require("GtkToolkit::start_user_move");
  auto window = window_of(label);
  if (!window) return Error{"window `" + std::string(label) + "` not found"};
  return window->start_user_move();
}

Result<std::shared_ptr<Window>> GtkToolkit::create_window(const WindowSpec& spec) {
  main_thread_.require("Toolkit::create_window");
  if (window_of(spec.label)) return Error{"a window with the label `" + spec.label + "` already exists"};
  auto view = views_.create_page_view(spec);
  if (!view) return Error{view.error()};
  auto window = std::make_shared<GtkToolkitWindow>(*this, spec, view.value());
  windows_.push_back(window);
  return std::shared_ptr<Window>(window);
}

void GtkToolkit::forget(GtkToolkitWindow* window) {
  std::erase_if(windows_, [&](const auto& held) { return held.get() == window; });
}

void GtkToolkit::dispatch_to_main(std::function<void()> task) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::vector<MonitorArea> GtkToolkit::monitor_areas() {
  main_thread_.require("Toolkit::monitor_areas");
  std::vector<MonitorArea> areas;
  GdkDisplay* display = gdk_display_get_default();
  const int count = display ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i) {
    GdkRectangle area;  // in GDK's units, which are the logical ones
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    areas.push_back({static_cast<double>(area.x), static_cast<double>(area.y), static_cast<double>(area.width),
                     static_cast<double>(area.height)});
  }
  return areas;
}

bool GtkToolkit::on_main_thread() const { return main_thread_.on_main_thread(); }

void GtkToolkit::request_exit(int code) {
  exit_code_ = code;
  // The idle source is safe from any thread; gtk_main_quit itself belongs to the main thread.
  g_idle_add(
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

int GtkToolkit::run() {
  main_thread_.require("GtkToolkit::run");
  gtk_main();
  return exit_code_;
}

}  // namespace pindle
