// A window, web view and application without a display, for the bridge and core-command tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell/api/app.h"
#include "platform/shell/api/window.h"

namespace orvik::shell::testing {

// Stands in for the display side of the shell by keeping everything in memory: calls either change
// a plain field, are recorded, or succeed without effect. The application holds its windows in a
// map keyed by label, and a window shares ownership of the one web view it creates under the same
// label. Work handed to the application runs at once on the calling thread, so no event loop is
// needed. A test drives the code through the abstract interfaces and then reads the recorded
// scripts, events, window state and exit code.
class FakeWebView : public WebView {
 public:
  explicit FakeWebView(std::string label, std::string url = "orvik-asset://localhost/index.html")
      : label_(std::move(label)), url_(std::move(url)) {}
  std::string label() const override { return label_; }
  std::expected<std::string, std::string> url() const override { return url_; }
  // Stores the address as given, without parsing it or reporting a completed navigation.
  VoidResult navigate(const std::string& url) override {
    url_ = url;
    return {};
  }
  VoidResult clear_all_browsing_data() override { return {}; }
  VoidResult eval(const std::string& script) override {
    scripts.push_back(script);
    return {};
  }
  // The content is dropped; only the address changes, so url() no longer gives the earlier page.
  VoidResult navigate_to_string(const std::string&) override {
    url_ = "about:blank";
    return {};
  }
  VoidResult set_builtin_error_page_enabled(bool) override { return {}; }
  // The handler is discarded and never called, so code that waits for a navigation to complete
  // gets no signal here.
  VoidResult on_navigation_completed(
      std::function<void(WebView&, const NavigationCompleted&)>) override {
    return {};
  }
  std::expected<PhysicalSize, std::string> size() const override { return PhysicalSize{640, 480}; }

  // Scripts in the order eval received them; none is run, so a test compares their text.
  std::vector<std::string> scripts;

 private:
  std::string label_, url_;
};

class FakeWindow : public Window {
 public:
  // The label is copied for both the window and its view, so it must not be moved in the first
  // initializer; only the address is moved.
  explicit FakeWindow(std::string label, std::string url = "orvik-asset://localhost/index.html")
      : label_(label), view_(std::make_shared<FakeWebView>(label, std::move(url))) {
    window_state.title = label_;
  }
  std::string label() const override { return label_; }
  std::shared_ptr<WebView> webview() const override { return view_; }
  // Stays true even after close(), which does nothing here.
  bool alive() const override { return true; }
  VoidResult show() override { return {}; }
  VoidResult focus() override { return {}; }
  VoidResult set_decorations(bool) override { return {}; }
  VoidResult maximize() override {
    window_state.maximized = true;
    return {};
  }
  VoidResult unmaximize() override {
    window_state.maximized = false;
    return {};
  }
  // Not reflected in window_state, unlike the maximize calls.
  VoidResult set_fullscreen(bool) override { return {}; }
  VoidResult set_inner_size(double, double) override { return {}; }
  VoidResult center() override { return {}; }
  VoidResult close() override { return {}; }
  VoidResult on_event(std::function<void(Window&, const WindowEvent&)>) override { return {}; }
  std::expected<WindowState, std::string> state() const override { return window_state; }
  VoidResult toggle_maximize() override {
    window_state.maximized = !window_state.maximized;
    return {};
  }

  FakeWebView& view() { return *view_; }
  WindowState window_state;

 private:
  std::string label_;
  std::shared_ptr<FakeWebView> view_;
};

class FakeApp : public App {
 public:
  // Runs in this destructor's body, while context_ and windows_ still exist and virtual calls
  // still reach this class; in the base destructor both would already be gone.
  ~FakeApp() override { finish_services(); }
  const AppContext& context() const override { return context_; }
  AppContext& mutable_context() { return context_; }
  std::expected<std::shared_ptr<Window>, std::string> create_window(
      const WindowSettings& settings) override {
    // A taken label is refused and the first window stays, whereas add_window replaces the entry
    // without asking.
    if (windows_.contains(settings.label)) return std::unexpected(std::string("label taken"));
    auto w = std::make_shared<FakeWindow>(settings.label, settings.url);
    windows_[settings.label] = w;
    return w;
  }
  // Returns the concrete type, so a test can reach view() and window_state without a cast.
  std::shared_ptr<FakeWindow> add_window(std::string label,
                                         std::string url = "orvik-asset://localhost/index.html") {
    auto w = std::make_shared<FakeWindow>(label, std::move(url));
    windows_[label] = w;
    return w;
  }
  std::shared_ptr<Window> get_window(std::string_view label) const override {
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second;
  }
  // Ordered by label, as the map is, not by creation.
  std::vector<std::shared_ptr<Window>> windows() const override {
    std::vector<std::shared_ptr<Window>> out;
    for (const auto& [label, w] : windows_) out.push_back(w);
    return out;
  }
  // Events are only recorded; none is delivered to a web view as a script.
  void emit(std::string_view event, const nlohmann::json& payload) override {
    emitted.emplace_back(std::string(event), payload);
  }
  // The work has finished before this returns, so a caller must not hold a lock that the work
  // takes.
  void post(std::function<void()> work) override { work(); }
  bool run_on_main(std::function<void()> work) override {
    work();
    return true;
  }
  bool on_main_thread() const override { return true; }
  // Only notes the code and returns, so the caller's following statements still run.
  void exit(int code) override { exit_code = code; }
  void cleanup_before_exit() override {}

  std::vector<std::pair<std::string, nlohmann::json>> emitted;
  int exit_code = -1;

 private:
  AppContext context_;
  std::map<std::string, std::shared_ptr<FakeWindow>> windows_;
};

}  // namespace orvik::shell::testing
