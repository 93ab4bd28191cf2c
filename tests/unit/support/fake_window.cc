// FakeWindow.
#include "tests/unit/support/fake_window.h"

#include <charconv>

namespace orvik::fakes {
namespace {

// Shortest text that reads back as the same double ("1280", "1000.5").
std::string number(double v) {
  char buf[64];
  // The shortest form of a double takes at most 24 characters, so 64 always suffice. to_chars
  // writes no terminating null, which is why the string is built from the range up to end.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

}  // namespace

// The label is copied into both arguments, not moved, because their evaluation order is
// unspecified and a move could leave the other one empty.
FakeWindow::FakeWindow(std::string label, std::string url)
    : FakeWindow(label, std::make_shared<FakeWebView>(label, std::move(url))) {}

FakeWindow::FakeWindow(std::string label, std::shared_ptr<FakeWebView> webview)
    : label_(std::move(label)), webview_(std::move(webview)) {}

std::string FakeWindow::label() const {
  std::lock_guard lock(mutex_);
  return label_;
}

// Needs no lock: the pointer is set in the constructor and never reassigned.
std::shared_ptr<shell::WebView> FakeWindow::webview() const { return webview_; }

bool FakeWindow::alive() const {
  std::lock_guard lock(mutex_);
  return alive_;
}

// Destruction is checked before injected failures, and both before the change, so a failed
// operation leaves state and call log untouched. Failures are looked up by operation while entry
// goes into the log: set_fullscreen(true) looks up "set_fullscreen" but logs "set_fullscreen 1".
// The change runs with the non-recursive mutex held, so it must not call back into the window.
shell::VoidResult FakeWindow::apply(const std::string& operation, const std::string& entry,
                                    const std::function<void(FakeWindowState&)>& change) {
  std::lock_guard lock(mutex_);
  if (!alive_) return std::unexpected(std::string(kDestroyedWindowText));
  if (auto it = failures_.find(operation); it != failures_.end())
    return std::unexpected(it->second);
  change(state_);
  calls_.push_back(entry);
  return {};
}

shell::VoidResult FakeWindow::show() {
  return apply("show", "show", [](FakeWindowState& s) { s.visible = true; });
}

shell::VoidResult FakeWindow::focus() {
  return apply("focus", "focus", [](FakeWindowState& s) { s.focused = true; });
}

shell::VoidResult FakeWindow::set_decorations(bool on) {
  return apply("set_decorations", std::string("set_decorations ") + (on ? "1" : "0"),
               [on](FakeWindowState& s) { s.decorations = on; });
}

shell::VoidResult FakeWindow::maximize() {
  return apply("maximize", "maximize", [](FakeWindowState& s) { s.maximized = true; });
}

shell::VoidResult FakeWindow::unmaximize() {
  return apply("unmaximize", "unmaximize", [](FakeWindowState& s) { s.maximized = false; });
}

shell::VoidResult FakeWindow::set_fullscreen(bool on) {
  return apply("set_fullscreen", std::string("set_fullscreen ") + (on ? "1" : "0"),
               [on](FakeWindowState& s) { s.fullscreen = on; });
}

shell::VoidResult FakeWindow::set_inner_size(double width, double height) {
  return apply("set_inner_size", "set_inner_size " + number(width) + "x" + number(height),
               [=](FakeWindowState& s) {
                 s.width = width;
                 s.height = height;
               });
}

shell::VoidResult FakeWindow::center() {
  // The fake state holds no position, so only the log shows that this ran.
  return apply("center", "center", [](FakeWindowState&) {});
}

shell::VoidResult FakeWindow::close() {
  // Only records the request; the window stays alive until destroy() is called.
  return apply("close", "close", [](FakeWindowState& s) { s.close_requested = true; });
}

shell::VoidResult FakeWindow::on_event(
    std::function<void(shell::Window&, const shell::WindowEvent&)> handler) {
  std::lock_guard lock(mutex_);
  if (!alive_) return std::unexpected(std::string(kDestroyedWindowText));
  if (auto it = failures_.find("on_event"); it != failures_.end())
    return std::unexpected(it->second);
  // Handlers add up and run in registration order. Registration is not logged in calls_.
  handlers_.push_back(std::move(handler));
  return {};
}

std::expected<shell::WindowState, std::string> FakeWindow::state() const {
  std::lock_guard lock(mutex_);
  if (!alive_) return std::unexpected(std::string(kDestroyedWindowText));
  if (auto it = failures_.find("state"); it != failures_.end()) return std::unexpected(it->second);
  shell::WindowState out;
  out.title = state_.title;
  // The casts drop the fraction, so a width of 1000.5 is reported as 1000. Sizes must fit a 32-bit
  // unsigned integer once truncated, as the conversion is undefined otherwise.
  out.inner_size = {static_cast<std::uint32_t>(state_.width),
                    static_cast<std::uint32_t>(state_.height)};
  out.outer_size = out.inner_size;
  out.fullscreen = state_.fullscreen;
  out.maximized = state_.maximized;
  out.focused = state_.focused;
  out.decorated = state_.decorations;
  out.visible = state_.visible;
  return out;
}

shell::VoidResult FakeWindow::toggle_maximize() {
  return apply("toggle_maximize", "toggle_maximize",
               [](FakeWindowState& s) { s.maximized = !s.maximized; });
}

void FakeWindow::fail(const std::string& operation, std::string text) {
  std::lock_guard lock(mutex_);
  // A second call for the same operation replaces the text. The name is not checked, so a misspelt
  // one simply never matches.
  failures_[operation] = std::move(text);
}

void FakeWindow::set_fake_state(const FakeWindowState& state) {
  std::lock_guard lock(mutex_);
  // Replaces every field at once, logs no call and fires no event.
  state_ = state;
}

void FakeWindow::destroy() {
  std::lock_guard lock(mutex_);
  alive_ = false;
}

void FakeWindow::fire(shell::WindowEventKind kind) {
  std::vector<std::function<void(shell::Window&, const shell::WindowEvent&)>> handlers;
  {
    std::lock_guard lock(mutex_);
    // Handlers run from a copy after the lock is released, so they can call window methods that
    // take the mutex. One registered during the run first hears the next event. Focus is updated
    // beforehand so that handlers see the new value, and alive_ is not consulted, so events still
    // arrive after destroy().
    handlers = handlers_;
    if (kind == shell::WindowEventKind::focused) state_.focused = true;
    if (kind == shell::WindowEventKind::unfocused) state_.focused = false;
  }
  const shell::WindowEvent event{kind};
  for (auto& handler : handlers) handler(*this, event);
}

FakeWindowState FakeWindow::fake_state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<std::string> FakeWindow::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

}  // namespace orvik::fakes
