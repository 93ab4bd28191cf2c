// FakeWebView.
#include "tests/unit/support/fake_webview.h"

namespace orvik::fakes {

FakeWebView::FakeWebView(std::string label, std::string url)
    : label_(std::move(label)), url_(std::move(url)) {}

std::string FakeWebView::label() const {
  std::lock_guard lock(mutex_);
  return label_;
}

// The failure text has a member of its own, apart from failures_, so that it can be cleared again.
std::expected<std::string, std::string> FakeWebView::url() const {
  std::lock_guard lock(mutex_);
  if (url_failure_) return std::unexpected(*url_failure_);
  return url_;
}

// An operation set to fail returns its text before anything is added, so calls() shows only what
// succeeded. The lock is released on return, which lets the callers lock again for their own
// change.
shell::VoidResult FakeWebView::record(const std::string& operation, std::string entry) {
  std::lock_guard lock(mutex_);
  if (auto it = failures_.find(operation); it != failures_.end())
    return std::unexpected(it->second);
  calls_.push_back(std::move(entry));
  return {};
}

shell::VoidResult FakeWebView::navigate(const std::string& url) {
  auto result = record("navigate", "navigate " + url);
  // Only after success, so a refused navigation leaves the old address in url(). No navigation
  // handler runs here; a test triggers those through complete_navigation().
  if (result) set_url(url);
  return result;
}

shell::VoidResult FakeWebView::clear_all_browsing_data() {
  return record("clear_all_browsing_data", "clear_all_browsing_data");
}

shell::VoidResult FakeWebView::eval(const std::string& script) {
  return record("eval", "eval " + script);
}

shell::VoidResult FakeWebView::navigate_to_string(const std::string& html) {
  auto result = record("navigate_to_string", "navigate_to_string " + html);
  if (result) set_url("about:blank");
  return result;
}

shell::VoidResult FakeWebView::set_builtin_error_page_enabled(bool enabled) {
  auto result = record("set_builtin_error_page_enabled",
                       std::string("set_builtin_error_page_enabled ") + (enabled ? "1" : "0"));
  if (result) {
    std::lock_guard lock(mutex_);
    // Stays empty until the first successful call, so a test can tell "never set" from "set to
    // false".
    error_page_ = enabled;
  }
  return result;
}

shell::VoidResult FakeWebView::on_navigation_completed(
    std::function<void(shell::WebView&, const shell::NavigationCompleted&)> handler) {
  std::lock_guard lock(mutex_);
  // Does not go through record(), so registering a handler can fail like the other operations but
  // leaves no entry in calls().
  if (auto it = failures_.find("on_navigation_completed"); it != failures_.end())
    return std::unexpected(it->second);
  handlers_.push_back(std::move(handler));
  return {};
}

std::expected<shell::PhysicalSize, std::string> FakeWebView::size() const {
  return shell::PhysicalSize{640, 480};
}

void FakeWebView::set_url(std::string url) {
  std::lock_guard lock(mutex_);
  url_ = std::move(url);
}

void FakeWebView::fail_url_query(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  url_failure_ = std::move(text);
}

void FakeWebView::fail(const std::string& operation, std::string text) {
  std::lock_guard lock(mutex_);
  // A second call for the same operation replaces the text.
  failures_[operation] = std::move(text);
}

void FakeWebView::complete_navigation(const shell::NavigationCompleted& outcome) {
  std::vector<std::function<void(shell::WebView&, const shell::NavigationCompleted&)>> handlers;
  {
    std::lock_guard lock(mutex_);
    // Works on a copy so that the handlers run without the lock. They can then navigate or
    // register further handlers, which first run at the next completion.
    handlers = handlers_;
  }
  for (auto& handler : handlers) handler(*this, outcome);
}

std::vector<std::string> FakeWebView::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::optional<bool> FakeWebView::builtin_error_page_enabled() const {
  std::lock_guard lock(mutex_);
  return error_page_;
}

}  // namespace orvik::fakes
