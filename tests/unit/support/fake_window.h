// A window without a screen: it keeps the state that the window operations set (visible,
// focused, frame, maximised, full screen, inner size, closed), records every operation in order,
// fails any operation it was told to fail, and runs its event handlers when a test fires an
// event. Safe to use from several threads, as the real one is.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell/api/window.h"
#include "tests/unit/support/fake_webview.h"

namespace orvik::fakes {

struct FakeWindowState {
  std::string title{};
  bool visible = true;
  bool focused = false;
  bool decorations = true;
  bool maximized = false;
  bool fullscreen = false;
  double width = 800, height = 600;
  bool close_requested = false;
};

class FakeWindow : public shell::Window {
 public:
  // A window and its web view, both carrying `label`; the web view shows `url`.
  explicit FakeWindow(std::string label, std::string url = "about:blank");
  FakeWindow(std::string label, std::shared_ptr<FakeWebView> webview);

  std::string label() const override;
  std::shared_ptr<shell::WebView> webview() const override;
  bool alive() const override;
  shell::VoidResult show() override;
  shell::VoidResult focus() override;
  shell::VoidResult set_decorations(bool on) override;
  shell::VoidResult maximize() override;
  shell::VoidResult unmaximize() override;
  shell::VoidResult set_fullscreen(bool on) override;
  shell::VoidResult set_inner_size(double width, double height) override;
  shell::VoidResult center() override;
  shell::VoidResult close() override;
  shell::VoidResult on_event(
      std::function<void(shell::Window&, const shell::WindowEvent&)> handler) override;
  // The queries answer from the fake state, at scale factor 1.
  std::expected<shell::WindowState, std::string> state() const override;
  shell::VoidResult toggle_maximize() override;

  // Test controls.
  std::shared_ptr<FakeWebView> fake_webview() const { return webview_; }
  // The named operation (the method's name, e.g. "set_inner_size") fails with `text` from now on.
  void fail(const std::string& operation, std::string text);
  void set_fake_state(const FakeWindowState& state);
  // Destroyed: alive() is false and every operation fails.
  void destroy();
  // Runs the event handlers as the shell would on the main thread.
  void fire(shell::WindowEventKind kind);

  FakeWindowState fake_state() const;
  // Operations that succeeded, in order: "show", "focus", "set_decorations 0|1", "maximize",
  // "unmaximize", "set_fullscreen 0|1", "set_inner_size WxH", "center", "close",
  // "toggle_maximize".
  std::vector<std::string> calls() const;

 private:
  shell::VoidResult apply(const std::string& operation, const std::string& entry,
                          const std::function<void(FakeWindowState&)>& change);

  mutable std::mutex mutex_;
  std::string label_;
  std::shared_ptr<FakeWebView> webview_;
  bool alive_ = true;
  FakeWindowState state_;
  std::map<std::string, std::string> failures_;
  std::vector<std::string> calls_;
  std::vector<std::function<void(shell::Window&, const shell::WindowEvent&)>> handlers_;
};

inline constexpr std::string_view kDestroyedWindowText = "the window has been destroyed";

}  // namespace orvik::fakes
