// Windows: creation from the settings, the operations, the event stream and the queries.
// Sizes given to GTK are logical pixels (GTK's own unit); queries report physical pixels.
#include "platform/shell/gtk/gtk_window.h"

#include <cmath>

#include "platform/shell/api/page_document.h"
#include "platform/shell/gtk/shell_app.h"

namespace orvik::shell::gtk {

namespace {

// GTK takes sizes as int; a size beyond any screen is cut to one that still fits an int.
int logical(double v) {
  if (!(v >= 1.0)) return 1;  // also NaN
  // The cut comes before the rounding, so lround never sees a value too big for int: 1e12 and
  // positive infinity both give 1048576. Halves round away from zero, so 1280.5 gives 1281.
  return static_cast<int>(std::lround(std::min(v, 1048576.0)));
}

// GDK reports geometry and work area in logical pixels with a whole-number scale factor, and
// multiplying by it gives the physical values callers get. A 1920x1080 monitor at x = 1920 with
// scale 2 is reported as 3840x2160 at x = 3840. `m` must not be null.
Monitor read_monitor(GdkMonitor* m) {
  Monitor out;
  GdkRectangle g, w;
  gdk_monitor_get_geometry(m, &g);
  gdk_monitor_get_workarea(m, &w);
  int scale = gdk_monitor_get_scale_factor(m);
  if (const char* model = gdk_monitor_get_model(m)) out.name = model;
  out.scale_factor = scale;
  out.position = {g.x * scale, g.y * scale};
  out.size = {static_cast<std::uint32_t>(g.width * scale),
              static_cast<std::uint32_t>(g.height * scale)};
  out.work_area_position = {w.x * scale, w.y * scale};
  out.work_area_size = {static_cast<std::uint32_t>(w.width * scale),
                        static_cast<std::uint32_t>(w.height * scale)};
  return out;
}

// Either sign is enough: the application-wide dark preference, or a theme name ending in "-dark"
// such as "Adwaita-dark". Without default settings (no screen) the answer is light. g_object_get
// hands over a copy of the name, which g_autofree releases.
bool prefers_dark_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean dark = FALSE;
  g_autofree gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
               nullptr);
  return dark || (theme && g_str_has_suffix(theme, "-dark"));
}

}  // namespace

GtkShellWindow::GtkShellWindow(ShellApp& app, std::string label)
    : app_(app), label_(std::move(label)) {}

GtkShellWindow::~GtkShellWindow() = default;

// Main thread only, since it calls GTK directly. The order matters: visual and focus-on-map are
// set before the window is realized or mapped, signals are connected before it is shown, and the
// page is loaded last.
std::shared_ptr<GtkShellWindow> GtkShellWindow::create(ShellApp& app,
                                                       const WindowSettings& settings) {
  auto self = std::shared_ptr<GtkShellWindow>(new GtkShellWindow(app, settings.label));
  GtkWindow* w = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  self->window_ = GTK_WIDGET(w);
  gtk_window_set_title(w, settings.title.c_str());
  gtk_window_set_default_size(w, logical(settings.width), logical(settings.height));
  // Only the limits named in `mask` count, so a window with just a maximum keeps its zeroed
  // minimum fields without effect.
  GdkGeometry hints{};
  int mask = 0;
  if (settings.min_inner_size) {
    hints.min_width = logical(settings.min_inner_size->first);
    hints.min_height = logical(settings.min_inner_size->second);
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (settings.max_inner_size) {
    hints.max_width = logical(settings.max_inner_size->first);
    hints.max_height = logical(settings.max_inner_size->second);
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask) gtk_window_set_geometry_hints(w, nullptr, &hints, GdkWindowHints(mask));
  gtk_window_set_resizable(w, settings.resizable);
  gtk_window_set_decorated(w, settings.decorations);
  gtk_window_set_deletable(w, settings.closable);
  gtk_window_set_keep_above(w, settings.always_on_top);
  gtk_window_set_focus_on_map(w, settings.focused);
  if (settings.center) gtk_window_set_position(w, GTK_WIN_POS_CENTER);
  // The visual can only be chosen before the window is realized. App-paintable stops GTK from
  // filling the background itself. Where the screen has no RGBA visual the window simply stays
  // opaque.
  if (settings.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(self->window_);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(self->window_, rgba);
      gtk_widget_set_app_paintable(self->window_, TRUE);
    }
  }
  if (settings.maximized) gtk_window_maximize(w);
  if (settings.fullscreen) gtk_window_fullscreen(w);

  self->webview_ = GtkShellWebView::create(app, settings.label, settings.init_script);
  // The view keeps only a weak pointer back, so the window owning the view and the view knowing
  // the window form no ownership cycle.
  self->webview_->attach(self);
  gtk_container_add(GTK_CONTAINER(w), self->webview_->widget());

  // The handlers receive a bare pointer that holds no reference; on_destroy disconnects them all
  // by that same pointer. Connecting before the window is shown lets on_state and on_configure see
  // the first events, which gdk_state_ and the last_ fields are filled from.
  g_signal_connect(w, "focus-in-event", G_CALLBACK(on_focus_in), self.get());
  g_signal_connect(w, "focus-out-event", G_CALLBACK(on_focus_out), self.get());
  g_signal_connect(w, "delete-event", G_CALLBACK(on_delete), self.get());
  g_signal_connect(w, "destroy", G_CALLBACK(on_destroy), self.get());
  g_signal_connect(w, "configure-event", G_CALLBACK(on_configure), self.get());
  g_signal_connect(w, "window-state-event", G_CALLBACK(on_state), self.get());

  if (settings.visible) {
    gtk_widget_show_all(self->window_);
  } else {
    // A window that starts hidden is realized but not mapped: it gets its GdkWindow, which state()
    // and current_monitor() read, without appearing on screen.
    gtk_widget_show(self->webview_->widget());
    gtk_widget_realize(self->window_);
  }
  std::string address = settings.local ? asset_url(settings.url) : settings.url;
  if (!address.empty())
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(self->webview_->widget()), address.c_str());
  return self;
}

// Reads the flag without a trip to the main thread, unlike the operations, which test window_
// there.
bool GtkShellWindow::alive() const { return alive_.load(); }

// Must be called on the main thread. The destroy signal runs on_destroy before this returns, and a
// second call finds window_ null and does nothing. No delete-event is sent, so handlers see
// destroyed without a close_requested.
void GtkShellWindow::destroy() {
  if (window_) gtk_widget_destroy(window_);  // on_destroy does the rest
}

// All operations and queries pass through here. window_ is tested on the main thread, where
// on_destroy clears it, so the window cannot go between the test and `work`. Both lambdas here and
// in the queries write to the caller's locals by reference, which relies on run() not returning
// while the work may still run. The two error texts tell an ended loop from a closed window.
VoidResult GtkShellWindow::on_main(std::function<void()> work) const {
  bool alive = false;
  bool ran = app_.main_thread().run([&] {
    alive = window_ != nullptr;
    if (alive) work();
  });
  if (!ran) return std::unexpected(std::string(kLoopEndedText));
  if (!alive) return std::unexpected(std::string(kWindowClosedText));
  return {};
}

VoidResult GtkShellWindow::show() {
  return on_main([this] {
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
  });
}

VoidResult GtkShellWindow::focus() {
  return on_main([this] {
    // present alone would show just the toplevel; show_all brings up its children as well.
    if (!gtk_widget_get_visible(window_)) gtk_widget_show_all(window_);
    gtk_window_present_with_time(GTK_WINDOW(window_), GDK_CURRENT_TIME);
  });
}

VoidResult GtkShellWindow::set_decorations(bool on) {
  return on_main([this, on] { gtk_window_set_decorated(GTK_WINDOW(window_), on); });
}

VoidResult GtkShellWindow::maximize() {
  return on_main([this] { gtk_window_maximize(GTK_WINDOW(window_)); });
}

VoidResult GtkShellWindow::unmaximize() {
  return on_main([this] { gtk_window_unmaximize(GTK_WINDOW(window_)); });
}

VoidResult GtkShellWindow::set_fullscreen(bool on) {
  return on_main([this, on] {
    if (on) {
      gtk_window_fullscreen(GTK_WINDOW(window_));
    } else {
      gtk_window_unfullscreen(GTK_WINDOW(window_));
    }
  });
}

VoidResult GtkShellWindow::set_inner_size(double width, double height) {
  // Refused here because logical() would quietly turn NaN, zero or a negative size into 1. A small
  // positive size such as 0.4 passes and becomes 1.
  if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
    return std::unexpected(std::string("invalid window size"));
  }
  return on_main([this, width, height] {
    // Remembered until on_configure sees this very size, so that center() called straight after a
    // resize counts with the new size.
    pending_w_ = logical(width), pending_h_ = logical(height);
    gtk_window_resize(GTK_WINDOW(window_), pending_w_, pending_h_);
  });
}

VoidResult GtkShellWindow::center() {
  return on_main([this] {
    GtkWindow* w = GTK_WINDOW(window_);
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkWindow* gdk = gtk_widget_get_window(window_);
    // Falls back from the window's own monitor to the primary one, then to the first; some
    // displays, Wayland ones among them, name no primary. With no monitor at all nothing moves and
    // the call still succeeds.
    GdkMonitor* monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk)
                              : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    // A size just asked for may not have reached the window manager yet: centre for it.
    int width = 0, height = 0;
    gtk_window_get_size(w, &width, &height);
    if (pending_w_ > 0) width = pending_w_, height = pending_h_;
    // For a work area of 1920x1040 at (0, 40), a window still 800x600 but just asked to be
    // 1000x700 goes to x = 460, y = 210; its old size would have given 560 and 260.
    gtk_window_move(w, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  });
}

// Takes the same road as the title bar's close button: GTK sends a delete-event from the main
// loop, on_delete fires close_requested, and the window is then destroyed. The call returns before
// that has happened.
VoidResult GtkShellWindow::close() {
  return on_main([this] { gtk_window_close(GTK_WINDOW(window_)); });
}

VoidResult GtkShellWindow::on_event(std::function<void(Window&, const WindowEvent&)> handler) {
  // The list is touched on the main thread only, as fire() runs there too. `mutable` lets the
  // captured handler be moved out rather than copied.
  return on_main(
      [this, handler = std::move(handler)]() mutable { handlers_.push_back(std::move(handler)); });
}

void GtkShellWindow::fire(WindowEventKind kind) {
  // A handler may drop the last outside reference to this window; `keep` holds it until the loop
  // is done. A handler attached during the loop gets its first call with the next event.
  auto keep = shared_from_this();
  auto handlers = handlers_;  // a handler may attach another
  WindowEvent event{kind};
  for (auto& handler : handlers) handler(*this, event);
}

gboolean GtkShellWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShellWindow*>(self)->fire(WindowEventKind::focused);
  // FALSE lets GTK's own focus handling run after this.
  return FALSE;
}

gboolean GtkShellWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShellWindow*>(self)->fire(WindowEventKind::unfocused);
  return FALSE;
}

gboolean GtkShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  // Handlers are told while the window still works, but they return nothing and so cannot stop the
  // closing.
  static_cast<GtkShellWindow*>(self)->fire(WindowEventKind::close_requested);
  return FALSE;  // the window closes
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkShellWindow*>(data);
  // Forgetting the window in the app may release the last reference, so one is held to the end of
  // this function.
  auto keep = self->shared_from_this();
  self->alive_ = false;
  self->webview_->detach();
  // Needs window_, so it comes before the pointer is cleared. It also keeps this from running
  // again, as GTK may emit destroy more than once.
  g_signal_handlers_disconnect_by_data(self->window_, self);
  // Cleared before the handlers run: an operation they call on this window gets the window-closed
  // error instead of touching a dying widget.
  self->window_ = nullptr;
  self->fire(WindowEventKind::destroyed);
  // Frees whatever the handlers captured, including references to this window that would otherwise
  // keep it alive.
  self->handlers_.clear();
  self->app_.window_destroyed(self->label_);
}

gboolean GtkShellWindow::on_configure(GtkWidget*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<GtkShellWindow*>(data);
  const GdkEventConfigure& c = event->configure;
  // GTK sends configure events for moves and resizes alike, and repeats them; comparing with the
  // last one tells which happened. An event that changes nothing fires nothing, and one that
  // changes both fires resized first.
  bool moved = c.x != self->last_x_ || c.y != self->last_y_;
  bool resized = c.width != self->last_w_ || c.height != self->last_h_;
  self->last_x_ = c.x, self->last_y_ = c.y, self->last_w_ = c.width, self->last_h_ = c.height;
  if (c.width == self->pending_w_ && c.height == self->pending_h_)
    self->pending_w_ = self->pending_h_ = 0;
  if (resized) self->fire(WindowEventKind::resized);
  if (moved) self->fire(WindowEventKind::moved);
  return FALSE;
}

gboolean GtkShellWindow::on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  // GDK delivers the full set of flags with each change, so the newest value replaces the old one;
  // state() reads it later.
  static_cast<GtkShellWindow*>(data)->gdk_state_ = event->new_window_state;
  return FALSE;
}

std::expected<WindowState, std::string> GtkShellWindow::state() const {
  WindowState s;
  auto done = on_main([&] {
    GtkWindow* w = GTK_WINDOW(window_);
    int scale = gtk_widget_get_scale_factor(window_);
    s.scale_factor = scale;
    if (const char* title = gtk_window_get_title(w)) s.title = title;
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(w, &x, &y);
    gtk_window_get_size(w, &width, &height);
    s.inner_size = {static_cast<std::uint32_t>(width * scale),
                    static_cast<std::uint32_t>(height * scale)};
    // Stands in for the frame until the window has a GdkWindow to ask.
    s.outer_size = s.inner_size;
    s.outer_position = {x * scale, y * scale};
    s.inner_position = s.outer_position;
    if (GdkWindow* gdk = gtk_widget_get_window(window_)) {
      GdkRectangle frame;
      // The frame includes the window manager's decorations, while the origin is the corner of the
      // content. With a 30-pixel title bar, a frame at (100, 100) and scale 2, outer is (200, 200)
      // and inner (200, 260).
      gdk_window_get_frame_extents(gdk, &frame);
      s.outer_position = {frame.x * scale, frame.y * scale};
      s.outer_size = {static_cast<std::uint32_t>(frame.width * scale),
                      static_cast<std::uint32_t>(frame.height * scale)};
      int ox = 0, oy = 0;
      gdk_window_get_origin(gdk, &ox, &oy);
      s.inner_position = {ox * scale, oy * scale};
    }
    GdkWindowState st = gdk_state_;
    s.fullscreen = st & GDK_WINDOW_STATE_FULLSCREEN;
    s.minimized = st & GDK_WINDOW_STATE_ICONIFIED;
    s.maximized = gtk_window_is_maximized(w);
    s.always_on_top = st & GDK_WINDOW_STATE_ABOVE;
    s.focused = gtk_window_is_active(w);
    s.decorated = gtk_window_get_decorated(w);
    s.resizable = gtk_window_get_resizable(w);
    // GTK has no separate setting for this; toggle_maximize() follows the same rule.
    s.maximizable = s.resizable;
    s.minimizable = true;
    s.closable = gtk_window_get_deletable(w);
    s.visible = gtk_widget_get_visible(window_);
    s.enabled = gtk_widget_get_sensitive(window_);
    s.dark_theme = prefers_dark_theme();
  });
  if (!done) return std::unexpected(done.error());
  return s;
}

std::expected<std::optional<Monitor>, std::string> GtkShellWindow::current_monitor() const {
  std::optional<Monitor> out;
  auto done = on_main([&] {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkWindow* gdk = gtk_widget_get_window(window_);
    // A window without a GdkWindow yields an empty optional, not an error; errors mean that the
    // window or the loop is gone. Unlike center(), there is no fallback to another monitor.
    GdkMonitor* m = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
    if (m) out = read_monitor(m);
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

std::expected<std::optional<Monitor>, std::string> GtkShellWindow::primary_monitor() const {
  std::optional<Monitor> out;
  auto done = on_main([&] {
    GdkMonitor* m = gdk_display_get_primary_monitor(gtk_widget_get_display(window_));
    if (m) out = read_monitor(m);
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

std::expected<std::optional<Monitor>, std::string> GtkShellWindow::monitor_from_point(
    double x, double y) const {
  std::optional<Monitor> out;
  auto done = on_main([&] {
    GdkDisplay* display = gtk_widget_get_display(window_);
    // The point is physical and GDK's geometry logical, so it is divided by this window's scale: x
    // = 2500 at scale 2 is looked up as 1250.
    int scale = gtk_widget_get_scale_factor(window_);
    // Compared as floating point: a point far outside any screen has no int form.
    const double lx = x / scale, ly = y / scale;
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
      GdkMonitor* m = gdk_display_get_monitor(display, i);
      GdkRectangle g;
      gdk_monitor_get_geometry(m, &g);
      // Right and bottom edges are excluded, so with monitors side by side at 0 and 1920, x = 1920
      // belongs to the second alone. A point on no monitor, or NaN, leaves the result empty.
      if (lx >= g.x && ly >= g.y && lx < g.x + g.width && ly < g.y + g.height) {
        out = read_monitor(m);
        return;
      }
    }
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

std::expected<std::vector<Monitor>, std::string> GtkShellWindow::available_monitors() const {
  std::vector<Monitor> out;
  auto done = on_main([&] {
    GdkDisplay* display = gtk_widget_get_display(window_);
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
      out.push_back(read_monitor(gdk_display_get_monitor(display, i)));
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

std::expected<PhysicalPosition, std::string> GtkShellWindow::cursor_position() const {
  PhysicalPosition out;
  auto done = on_main([&] {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    // Without a pointer device the call succeeds with the default position.
    if (!pointer) return;
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    int scale = gtk_widget_get_scale_factor(window_);
    out = {x * scale, y * scale};
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

VoidResult GtkShellWindow::toggle_maximize() {
  return on_main([this] {
    GtkWindow* w = GTK_WINDOW(window_);
    // A window of fixed size is left as it is and the call reports success. The test and the
    // change share one main-thread run, so the state cannot shift between them.
    if (!gtk_window_get_resizable(w)) return;
    if (gtk_window_is_maximized(w)) {
      gtk_window_unmaximize(w);
    } else {
      gtk_window_maximize(w);
    }
  });
}

}  // namespace orvik::shell::gtk
