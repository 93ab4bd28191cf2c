// A GTK top-level window holding one web view, as the system's code sees it.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/api/window.h"
#include "platform/shell/gtk/gtk_webview.h"

namespace orvik::shell::gtk {

// Puts one GTK window and its web view behind the Window interface. ShellApp makes it through
// create, hands out shared pointers to it by label and calls destroy when the application ends.
// The widget belongs to the main thread, so on_main takes work as a closure, while GTK's signals
// arrive through the static functions.
class ShellApp;

class GtkShellWindow : public Window, public std::enable_shared_from_this<GtkShellWindow> {
 public:
  // Main thread.
  static std::shared_ptr<GtkShellWindow> create(ShellApp& app, const WindowSettings& settings);
  ~GtkShellWindow() override;

  // Main thread: destroys the widget (as at the end of the application).
  void destroy();

  std::string label() const override { return label_; }
  // Shares ownership: a caller's pointer keeps the view object in memory even after this window is
  // gone.
  std::shared_ptr<WebView> webview() const override { return webview_; }
  bool alive() const override;

  VoidResult show() override;
  VoidResult focus() override;
  VoidResult set_decorations(bool on) override;
  VoidResult maximize() override;
  VoidResult unmaximize() override;
  VoidResult set_fullscreen(bool on) override;
  VoidResult set_inner_size(double width, double height) override;
  VoidResult center() override;
  VoidResult close() override;
  VoidResult on_event(std::function<void(Window&, const WindowEvent&)> handler) override;

  std::expected<WindowState, std::string> state() const override;
  std::expected<std::optional<Monitor>, std::string> current_monitor() const override;
  std::expected<std::optional<Monitor>, std::string> primary_monitor() const override;
  std::expected<std::optional<Monitor>, std::string> monitor_from_point(double x,
                                                                        double y) const override;
  std::expected<std::vector<Monitor>, std::string> available_monitors() const override;
  std::expected<PhysicalPosition, std::string> cursor_position() const override;
  VoidResult toggle_maximize() override;

 private:
  // Private, so outside code can get a window only from create, already held by the shared_ptr
  // that shared_from_this needs.
  GtkShellWindow(ShellApp& app, std::string label);
  VoidResult on_main(std::function<void()> work) const;
  void fire(WindowEventKind kind);

  // GTK calls plain C functions, so the object comes back as the untyped last argument. Returning
  // TRUE ends the handling of an event; for a delete request that keeps the window open.
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState*, gpointer self);

  // Not owned: the application must outlive every window, even one a caller still holds after its
  // label was dropped.
  ShellApp& app_;
  std::string label_;
  GtkWidget* window_ = nullptr;  // main thread only; null once destroyed
  // Atomic, so that it can be read off the main thread, where window_ may not be touched.
  std::atomic<bool> alive_{true};
  std::shared_ptr<GtkShellWebView> webview_;
  std::vector<std::function<void(Window&, const WindowEvent&)>> handlers_;
  GdkWindowState gdk_state_ = GdkWindowState(0);
  int last_x_ = 0, last_y_ = 0, last_w_ = 0, last_h_ = 0;
  int pending_w_ = 0, pending_h_ = 0;  // asked for, not yet configured
};

}  // namespace orvik::shell::gtk
