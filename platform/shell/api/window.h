// Windows and their web views as the system's code sees them. Every method may be called from
// any thread: off the main thread it is carried out on the main thread and waited for.
// Failures are display texts.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvik::shell {

using VoidResult = std::expected<void, std::string>;

// What a query answers on a platform (or a fake) that does not offer it.
inline constexpr std::string_view kNotSupportedText = "not supported on this desktop";

// Physical (device) pixels, as the window queries report them.
struct PhysicalPosition {
  std::int32_t x = 0, y = 0;
};
struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
};

struct Monitor {
  std::optional<std::string> name;
  PhysicalSize size;
  PhysicalPosition position;
  PhysicalSize work_area_size;
  PhysicalPosition work_area_position;
  double scale_factor = 1;
};

// One reading of everything the read-only window queries report.
struct WindowState {
  std::string title;
  double scale_factor = 1;
  PhysicalPosition inner_position, outer_position;
  PhysicalSize inner_size, outer_size;
  bool fullscreen = false, minimized = false, maximized = false, focused = false;
  bool decorated = true, resizable = true, maximizable = true, minimizable = true;
  bool closable = true, visible = false, enabled = true, always_on_top = false;
  bool dark_theme = false;
};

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
  // Clears cookies, storage and caches of the web view's data store. Returns once the request
  // is accepted; navigations requested after it start only once the clearing has finished.
  virtual VoidResult clear_all_browsing_data() = 0;
  virtual VoidResult eval(const std::string& script) = 0;
  // Shows an HTML document as about:blank (WebView2's NavigateToString).
  virtual VoidResult navigate_to_string(const std::string& html) = 0;
  virtual VoidResult set_builtin_error_page_enabled(bool enabled) = 0;
  // Called on the main thread after every main-frame navigation ends, for the web view's life.
  virtual VoidResult on_navigation_completed(
      std::function<void(WebView&, const NavigationCompleted&)> handler) = 0;

  // Read-only queries and the developer-tools toggle of the core command sets. The defaults
  // answer kNotSupportedText, so a fake needs to offer only what its test uses.
  virtual std::expected<PhysicalPosition, std::string> position() const {
    return std::unexpected(std::string(kNotSupportedText));
  }
  virtual std::expected<PhysicalSize, std::string> size() const {
    return std::unexpected(std::string(kNotSupportedText));
  }
  virtual VoidResult toggle_devtools() { return std::unexpected(std::string(kNotSupportedText)); }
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

  // Read-only queries and the maximise toggle of the core command sets; the defaults answer
  // kNotSupportedText. Monitors and the cursor are those of the window's display.
  virtual std::expected<WindowState, std::string> state() const {
    return std::unexpected(std::string(kNotSupportedText));
  }
  virtual std::expected<std::optional<Monitor>, std::string> current_monitor() const {
    return std::unexpected(std::string(kNotSupportedText));
  }
  virtual std::expected<std::optional<Monitor>, std::string> primary_monitor() const {
    return std::unexpected(std::string(kNotSupportedText));
  }
  // The point is in physical pixels of the virtual screen.
  virtual std::expected<std::optional<Monitor>, std::string> monitor_from_point(double x,
                                                                                double y) const {
    (void)x, (void)y;
    return std::unexpected(std::string(kNotSupportedText));
  }
  virtual std::expected<std::vector<Monitor>, std::string> available_monitors() const {
    return std::unexpected(std::string(kNotSupportedText));
  }
  virtual std::expected<PhysicalPosition, std::string> cursor_position() const {
    return std::unexpected(std::string(kNotSupportedText));
  }
  // Maximises a window that is not maximised, restores one that is (when it is resizable).
  virtual VoidResult toggle_maximize() { return std::unexpected(std::string(kNotSupportedText)); }
};

// Creation settings; sizes are logical pixels.
struct WindowSettings {
  std::string label;  // the window's and its web view's label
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
