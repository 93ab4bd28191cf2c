// Windows and their web views as the system's code sees them. Every method may be called from
// any thread: off the main thread it is carried out on the main thread and waited for.
// Failures are display texts.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvik::shell {

using VoidResult = std::expected<void, std::string>;

// The outcome of one main-frame navigation, numbered as WebView2 numbers its web error status:
// 0 unknown, 1-5 certificate failures, 6 server unreachable, 7 timeout, 12 cannot connect,
// 13 host name not resolved, 14 operation cancelled (and WebView2's other numbers).
struct NavigationCompleted {
  bool is_success = false;
  int web_error_status = 0;
};

class WebView {
 public:
  virtual ~WebView() = default;
  virtual std::string label() const = 0;
  // The address the web view shows now (synchronous query; works from any thread).
  virtual std::expected<std::string, std::string> url() const = 0;
  virtual VoidResult navigate(const std::string& url) = 0;
  // Clears cookies, storage and caches of the web view's data store; returns once done.
  virtual VoidResult clear_all_browsing_data() = 0;
  virtual VoidResult eval(const std::string& script) = 0;
  // Shows an HTML document as about:blank (WebView2's NavigateToString).
  virtual VoidResult navigate_to_string(const std::string& html) = 0;
  virtual VoidResult set_builtin_error_page_enabled(bool enabled) = 0;
  // Called on the main thread after every main-frame navigation ends, for the web view's life.
  virtual VoidResult on_navigation_completed(
      std::function<void(WebView&, const NavigationCompleted&)> handler) = 0;
};

enum class WindowEventKind { focused, unfocused, close_requested, destroyed, resized, moved };
struct WindowEvent {
  WindowEventKind kind;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  virtual std::shared_ptr<WebView> webview() const = 0;
  // False once the window has been destroyed; every operation then fails.
  virtual bool alive() const = 0;

  virtual VoidResult show() = 0;
  virtual VoidResult focus() = 0;
  virtual VoidResult set_decorations(bool on) = 0;
  virtual VoidResult maximize() = 0;
  virtual VoidResult unmaximize() = 0;
  virtual VoidResult set_fullscreen(bool on) = 0;
  // Logical pixels.
  virtual VoidResult set_inner_size(double width, double height) = 0;
  virtual VoidResult center() = 0;
  // As the close button would.
  virtual VoidResult close() = 0;
  // Handlers run on the main thread, in the order attached, for the window's life.
  virtual VoidResult on_event(std::function<void(Window&, const WindowEvent&)> handler) = 0;
};

// Creation settings; sizes are logical pixels.
struct WindowSettings {
  std::string label;                 // the window's and its web view's label
  std::string title;
  // Either an absolute address, or a page of the local front end (local == true, e.g.
  // "index.html"), served on the shell's own asset scheme.
  std::string url;
  bool local = false;
  double width = 800, height = 600;
  std::optional<std::pair<double, double>> min_inner_size;
  std::optional<std::pair<double, double>> max_inner_size;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool focused = true;
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool transparent = false;
  bool always_on_top = false;
  bool center = false;
  bool fullscreen = false;
  // Injected before the page's own scripts on every load, in the main frame only, after the
  // shell's own global command interface.
  std::string init_script;
};

}  // namespace orvik::shell
